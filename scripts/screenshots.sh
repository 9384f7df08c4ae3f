#!/usr/bin/env bash
# Pictures of Cartolux for the README: the main window on the sample folder and each dialog,
# at 1x and 2x and in a dark theme, taken in an X server of their own (Xvfb, xdotool and
# ImageMagick, as the tests use).
# Usage: screenshots.sh [OUT_FOLDER] [DISPLAY_NUMBER]; the build must be in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
number=${2:-99}
build=${BUILD:-build}
program="$PWD/$build/app/cartolux"
work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
# The sample folder the run command opens on a first start.
samples="$PWD/samples"
"$build/tools/cartolux-make-samples" "$samples" >/dev/null
export DISPLAY=":$number" HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM

# A dark colour scheme as the KDE desktop keeps it, which the toolkit reads there.
dark_scheme() {
    cat >"$XDG_CONFIG_HOME/kdeglobals" <<'SCHEME'
[General]
ColorScheme=BreezeDark

[Colors:Window]
BackgroundNormal=35,38,41
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=27,30,32
BackgroundAlternate=35,38,41
ForegroundNormal=239,240,241

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
SCHEME
}

# shoot SCALE THEME SUFFIX: one window after another, each picture cut to the window.
shoot() {
    local scale=$1 theme=$2 suffix=$3
    Xvfb ":$number" -screen 0 "$((1280 * scale))x$((800 * scale))x24" -nolisten tcp 2>/dev/null &
    xvfb=$!
    sleep 1
    rm -rf "$HOME" "$XDG_CONFIG_HOME"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    local desktop=""
    if [ "$theme" = dark ]; then
        dark_scheme
        desktop=KDE
    fi
    (cd "$samples" && XDG_CURRENT_DESKTOP=$desktop KDE_SESSION_VERSION=${desktop:+5} \
        KDE_FULL_SESSION=${desktop:+true} QT_SCALE_FACTOR=$scale exec "$program") &
    app=$!
    local main
    main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Cartolux$' | head -n1)
    sleep 1
    import -window "$main" "$out/main-window$suffix.png"
    # The first row is selected for the dialogs that show a file.
    xdotool mousemove --window "$main" "$((300 * scale))" "$((70 * scale))" click 1
    local dialog keys
    for dialog in "About:alt+h a" "Options:ctrl+o" "Properties:alt+f p" "ROM:ctrl+r" \
                  "Header:ctrl+h" "Listing:alt+t g"; do
        keys=${dialog#*:}
        xdotool windowfocus "$main" key $keys
        sleep 1
        import -window root -crop "$(window_box)" "$out/${dialog%%:*}$suffix.png" || true
        xdotool key Escape
        sleep 0.5
    done
    kill "$app"; wait "$app" 2>/dev/null || true; app=""
    kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
}

# The box of the dialog on top, as import's crop geometry.
window_box() {
    local id
    id=$(xdotool getactivewindow 2>/dev/null || xdotool search --onlyvisible --name . | tail -n1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

shoot 1 light ""
shoot 2 light "-2x"
shoot 1 dark "-dark"
