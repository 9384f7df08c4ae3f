# Sourced by the end-to-end scripts: an X server of their own and the program in it. Needs
# $work (a folder of the run's own), $folder, $program and fail().

# Xvfb picks a free display and writes its number once it is ready; sets xvfb_pid and DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# The program started in the folder, once its window shows; sets app_pid.
start() {
    (cd "$folder" && exec "$program") &
    app_pid=$!
    timeout 30 xdotool search --sync --onlyvisible --name '^Cartolux$' >/dev/null ||
        fail "no Cartolux window"
    sleep 1
}

main_window() { xdotool search --onlyvisible --name '^Cartolux$' | head -n1; }
