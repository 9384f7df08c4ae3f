#!/usr/bin/env bash
# Checks the floors of src/: no folder includes a folder that includes it back, however long
# the way round; common/ and header/, the lowest, include nothing above them; each room of
# BELOW below the rooms it names, reaching none of them however long the way round; and
# neither the core's folders nor the command-line tools in TOOLS include a form folder (the
# folders that CARTOLUX_UI_FOLDERS names in SRC/CoreSources.cmake).
# Usage: check-includes.sh [SRC [TOOLS]]; prints each fault and exits 1 when there is one.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
tools=$(realpath -m "${2:-$src/../tools}")
cd "$src"

ui_folders=$(sed -nE 's/^set\(CARTOLUX_UI_FOLDERS (.*)\)$/\1/p' CoreSources.cmake)
[ -n "$ui_folders" ] || { echo "no CARTOLUX_UI_FOLDERS in $src/CoreSources.cmake"; exit 1; }
ui_pattern=$(printf '%s' "$ui_folders" | tr ' ' '|')
form_faults=0
# A core file that includes a form: "core FOLDER/ includes form folder UI/".
while read -r from to; do
    [ -n "$from" ] || continue
    if ! grep -qxE "$ui_pattern" <<<"$from" && grep -qxE "$ui_pattern" <<<"$to"; then
        echo "core $from/ includes form folder $to/"
        form_faults=1
    fi
done < <(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.h' \
             --include='*.cpp' . | sed -E 's|^\./([^/]+)/.*"([^/"]+)/$|\1 \2|' | sort -u)
if [ -d "$tools" ]; then
    while read -r file folder; do
        echo "tool ${file#"$tools"/} includes form folder $folder/"
        form_faults=1
    done < <(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.h' \
                 --include='*.cpp' "$tools" | sed -E 's|^([^:]+):.*"([^/"]+)/$|\1 \2|' |
             grep -E " ($ui_pattern)\$" | sort -u || true)
fi

# Each room, then the rooms above it: the DAT files lie below what checks dumps against them and
# what changes files, and the organizing of a set above both.
below='dat:verify edit organize
verify:edit organize
library:edit organize
edit:organize'

# One "from to" line per folder that includes another.
edges=$(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.h' \
            --include='*.cpp' --include='*.in' . |
        sed -E 's|^\./([^/]+)/.*"([^/"]+)/$|\1 \2|' | awk '$1 != $2' | sort -u)

printf '%s\n' "$edges" | awk -v below="$below" '
    NF == 2 { reach[$1, $2] = 1; direct[$1, $2] = 1; node[$1] = 1; node[$2] = 1 }
    END {
        faults = 0
        # Which folder reaches which, through any number of includes.
        for (k in node) for (i in node) if ((i, k) in reach) for (j in node)
            if ((k, j) in reach) reach[i, j] = 1
        for (i in node) for (j in node)
            if (i < j && (i, j) in reach && (j, i) in reach) {
                print "include cycle: " i "/ and " j "/ include each other" \
                      (((i, j) in direct && (j, i) in direct) ? "" : " (by way of other folders)")
                faults = 1
            }
        rooms = split(below, lines, "\n")
        for (r = 1; r <= rooms; r++) {
            split(lines[r], room, ":")
            above = split(room[2], higher, " ")
            for (h = 1; h <= above; h++)
                if ((room[1], higher[h]) in reach) {
                    print "floor broken: " room[1] "/ reaches " higher[h] "/, which lies above it"
                    faults = 1
                }
        }
        for (e in direct) {
            split(e, pair, SUBSEP)
            lowest = pair[1] == "common" || (pair[1] == "header" && pair[2] != "common")
            if (lowest) {
                print "floor broken: " pair[1] "/ includes " pair[2] "/"
                faults = 1
            }
        }
        exit faults
    }' || exit 1
exit "$form_faults"
