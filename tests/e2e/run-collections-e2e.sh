#!/usr/bin/env bash
# The real window in a real X server, read through the accessibility bus as a screen reader
# reads it: the ROM list is multi-selectable, the field named "Filter" narrows its rows, the
# controls without a caption have names, a sort by Size and the window's size survive a
# restart, and the report and rename dialogs' fields are named.
set -euo pipefail

program=$1
make_samples=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

# A session bus of its own, where the accessibility bus is started on demand. The bus and the
# accessibility bus it starts keep their sockets in a runtime folder of this run alone, so runs
# beside each other never meet on one.
if [ -z "${CARTOLUX_E2E_BUS:-}" ]; then
    runtime=$(mktemp -d)
    status=0
    XDG_RUNTIME_DIR=$runtime HOME=$runtime XDG_CACHE_HOME=$runtime CARTOLUX_E2E_BUS=1 \
        dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'fd limit' >&2) || status=$?
    rm -rf "$runtime"
    exit "$status"
fi

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# The program stores its settings as it ends; the folder goes once it has.
cleanup() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work" || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache"
unset QT_QPA_PLATFORM
mkdir -p "$HOME"
folder="$work/roms"
"$make_samples" "$folder" >/dev/null

source "$(dirname "$0")/session.sh"
start_xvfb

# Qt speaks to the accessibility bus only when asked to, without a desktop that asks for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
read_window() { timeout 60 /usr/bin/python3 "$here/collections-atspi.py" "$@"; }
window_size() { xdotool getwindowgeometry "$(main_window)" | sed -n 's/ *Geometry: //p'; }

start
# Twelve samples; one of them is "Sky Garden.sfc", typed in another case.
read_window list 12 "sKY gar" 1 || fail "the list and its filter, read through the accessibility bus"
read_window basics || fail "the menus' basics, read through the accessibility bus"
read_window names || fail "controls without a caption, read through the accessibility bus"

# A click on "Size" sorts by it; the window is made larger. Both are kept when it ends.
read -r x y < <(read_window header Size) || fail "no Size header"
xdotool mousemove "$x" "$y" click 1
sleep 0.5
order=$(read_window sorted Size) || fail "a click on Size did not sort by it"
xdotool windowsize --sync "$(main_window)" 900 650
sleep 0.5
size=$(window_size)
[ "$size" = "900x650" ] || fail "the window is $size, not 900x650"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""

start
again=$(read_window sorted Size) || fail "after a restart the list is not sorted by Size"
[ "$again" = "$order" ] || fail "sorted $order before the restart, $again after"
[ "$(window_size)" = "$size" ] || fail "the window is $(window_size) after a restart, not $size"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""

# With a DAT of one game the folder lacks, the report and the rename plan, each read through
# the bus and closed there. A menu item's press returns once its dialog is closed.
printf 'clrmamepro (\n\tname "Samples"\n)\n\ngame (\n\tname "Absent (World)"\n\trom ( name "Absent (World).sfc" size 4 crc 01020304 )\n)\n' >"$work/samples.dat"
sed -i "/^\[General\]/a Dat=$work/samples.dat" "$XDG_CONFIG_HOME/cartolux/Cartlx.ini"
start
read_window menu "Collection report..." &
opener=$!
read_window report Samples "0 of 1 game, 0 %" || fail "the collection report, read through the accessibility bus"
wait "$opener" || fail "the collection report did not close"
read_window menu "Rename to DAT names..." &
opener=$!
read_window rename || fail "the rename plan, read through the accessibility bus"
wait "$opener" || fail "the rename plan did not close"
echo "1 passed, 0 failed"
