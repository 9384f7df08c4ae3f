#!/usr/bin/env bash
# The real window in a real X server, read through the accessibility bus as a screen reader
# reads it: the ROM list is multi-selectable and the field named "Filter" narrows its rows.
set -euo pipefail

program=$1
make_samples=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

# A session bus of its own, where the accessibility bus is started on demand.
if [ -z "${CARTOLUX_E2E_BUS:-}" ]; then
    CARTOLUX_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'fd limit' >&2)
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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# Qt speaks to the accessibility bus only when asked to, without a desktop that asks for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
(cd "$folder" && exec "$program") &
app_pid=$!

# Twelve samples; one of them is "Sky Garden.sfc", typed in another case.
timeout 60 /usr/bin/python3 "$here/collections-atspi.py" 12 "sKY gar" 1 ||
    fail "the window read through the accessibility bus"
echo "1 passed, 0 failed"
