#!/usr/bin/env bash
# Starts the real program in a real X server and drives it from outside, as a user would:
# first start on a folder of samples, a listing saved through the Tools menu, a file added and
# picked up by F5, close through the File menu, second start, end by signal.
set -euo pipefail

program=$1
make_samples=$2
listing_tool=$3
shots=${4:-}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM
mkdir -p "$HOME"
folder="$work/my \"ROM\" folder"
"$make_samples" "$folder"
settings="$XDG_CONFIG_HOME/cartolux/Cartlx.ini"

source "$(dirname "$0")/session.sh"
start_xvfb


ended() {
    for _ in $(seq "$1"); do
        kill -0 "$app_pid" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}

wait_exit() {
    for _ in $(seq 50); do
        kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; app_pid=""; return 0; }
        sleep 0.2
    done
    fail "the program did not end"
}

setting() { sed -n "s/^$1=//p" "$settings"; }

# First start: the defaults are written and the window lists the samples.
start
[ -f "$settings" ] || fail "no settings file after the first start"
[ "$(setting Path)" = "Zsnes.exe" ] || fail "Path is '$(setting Path)'"
[ "$(setting Command)" = "-a -e" ] || fail "Command is '$(setting Command)'"
[ "$(setting Rom)" = "$folder" ] || fail "Rom is '$(setting Rom)'"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    window=$(xdotool search --onlyvisible --name '^Cartolux$' | head -n1)
    import -window "$window" "$shots/main-window.png"
fi


# Tools > Generate file listing..., Save, and the file's name typed into the save dialog. The
# listing must be what the command-line tool writes for the same folder.
save_listing() {
    local out=$1
    xdotool windowfocus --sync "$(main_window)" key --clearmodifiers alt+t
    sleep 0.5
    xdotool key g
    timeout 20 xdotool search --sync --onlyvisible --name '^Generate file listing$' >/dev/null ||
        fail "no listing dialog"
    sleep 0.5
    xdotool key Return
    timeout 20 xdotool search --sync --onlyvisible --name '^Save' >/dev/null ||
        fail "no save dialog"
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$out"
    # A completion list may take the first Return.
    for _ in 1 2 3; do
        xdotool key Return
        for _ in $(seq 25); do
            [ -s "$out" ] && break 2
            sleep 0.2
        done
    done
    [ -s "$out" ] || fail "no listing saved to $out"
    sleep 0.5
    "$listing_tool" -o "$work/expected.txt" "$folder" || fail "cartolux-listing failed"
    cmp "$out" "$work/expected.txt" || fail "the saved listing differs from cartolux-listing"
}

mkdir -p "$work/out"
save_listing "$work/out/first.txt"
grep -q "^ROMs: 12"$'\r'"\$" "$work/out/first.txt" || fail "the first listing has not 12 ROMs"

# A file added while the program runs appears once F5 has refreshed the list.
cp "$folder/$(ls "$folder" | head -n1)" "$folder/zz added meanwhile.smc"
xdotool windowfocus --sync "$(main_window)" key --clearmodifiers F5
sleep 1
save_listing "$work/out/after refresh.txt"
grep -q "^zz added meanwhile.smc" "$work/out/after refresh.txt" || fail "F5 missed the new file"

# Closing stores the folder afresh: take it out of the file first.
sed -i '/^Rom=/d' "$settings"

# File > Close through the keyboard ends the program. A slow machine may miss the first keys.
window=$(main_window)
for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" key --clearmodifiers alt+f
    sleep 0.5
    xdotool key c
    ended 25 && break
    xdotool key Escape
done
wait_exit
[ "$(setting Rom)" = "$folder" ] || fail "Rom after closing is '$(setting Rom)'"

# Second start restores the folder; ending it from outside stores the folder once more.
start
kill -TERM "$app_pid"
wait_exit
[ "$(setting Rom)" = "$folder" ] || fail "Rom after the signal is '$(setting Rom)'"
[ "$(grep -c '^Rom=' "$settings")" = 1 ] || fail "Rom stored more than once"

# Third start over the folder with a file whose every read fails, even for root: ended from
# outside while the load's message box is up, the program still ends at once and stores the
# folder once.
sed -i '/^Rom=/d' "$settings"
echo "Rom=$folder" >>"$settings"
ln -s /proc/self/mem "$folder/zz unreadable.smc"
start
if timeout 20 xdotool search --sync --onlyvisible --name '^Error$' >/dev/null; then
    kill -TERM "$app_pid"
    wait_exit
    [ "$(setting Rom)" = "$folder" ] || fail "Rom after the signal at a message box is '$(setting Rom)'"
    [ "$(grep -c '^Rom=' "$settings")" = 1 ] || fail "Rom stored more than once"
else
    echo "NOTE: reading /proc/self/mem does not fail here, so no message box to end the program at"
    kill -TERM "$app_pid"
    wait_exit
fi
rm "$folder/zz unreadable.smc"

echo "1 passed, 0 failed"
