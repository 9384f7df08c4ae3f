#!/usr/bin/env bash
# Makes the Debian package of the build folder and checks it: it holds the program, both tools,
# the desktop entry, the icon, the metainfo, the man pages (with their sections), the bash
# completions, the user guide, the copyright file and the changelog; lintian finds no error and no warning in it; the entry and the
# metainfo pass their validators, it names the libraries it needs, and the program it holds
# starts.
# Usage: check-package.sh BUILD_FOLDER APP_ID
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(find "$work/out" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || fail "no .deb made"
echo "package: $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/cartolux ./usr/bin/cartolux-listing ./usr/bin/cartolux-rom \
            "./usr/share/applications/$id.desktop" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
            "./usr/share/metainfo/$id.metainfo.xml" \
            ./usr/share/man/man1/cartolux.1.gz ./usr/share/man/man1/cartolux-listing.1.gz \
            ./usr/share/man/man1/cartolux-rom.1.gz \
            ./usr/share/bash-completion/completions/cartolux-listing \
            ./usr/share/bash-completion/completions/cartolux-rom \
            ./usr/share/cartolux/guide/user-guide.html ./usr/share/cartolux/guide/details-view.png \
            ./usr/share/doc/cartolux/copyright ./usr/share/doc/cartolux/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 qt6-qpa-plugins libminizip1; do
    grep -q "$package" <<<"$depends" || fail "Depends ($depends) lacks $package"
done

[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the section is not utils"

# Debian's own check of a package: no error and no warning.
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$work/lintian.log"; then
    fail "lintian found errors or warnings"
fi
grep -E '^[IXP]: |^N: ' "$work/lintian.log" || true

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate"

# Started with a home of its own, the packaged program is still running after two seconds.
mkdir -p "$work/home"
status=0
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
    timeout 2 "$root/usr/bin/cartolux" >"$work/run.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/run.log" >&2; fail "the packaged program ended ($status)"; }
"$root/usr/bin/cartolux-listing" --help >/dev/null || fail "cartolux-listing --help"
# The completions complete: a command, an option of it, a value of an option.
complete_words() { # complete_words FILE FUNCTION WORD...
    local file=$1 function=$2
    shift 2
    bash -c 'source "$1"; shift; f=$1; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
             "$f"; echo "${COMPREPLY[*]}"' _ "$file" "$function" "$@"
}
completions=$root/usr/share/bash-completion/completions
[ "$(complete_words "$completions/cartolux-rom" _cartolux_rom cartolux-rom ver)" = verify ] ||
    fail "the completion of cartolux-rom's commands"
[ "$(complete_words "$completions/cartolux-rom" _cartolux_rom cartolux-rom verify --q)" = --quiet ] ||
    fail "the completion of verify's options"
[ "$(complete_words "$completions/cartolux-listing" _cartolux_listing cartolux-listing --format j)" = json ] ||
    fail "the completion of cartolux-listing's --format"

# Each man page has the sections a user looks for, the exit status among them from --help.
for program in cartolux cartolux-listing cartolux-rom; do
    page=$(zcat "$root/usr/share/man/man1/$program.1.gz")
    for section in OPTIONS '"EXIT STATUS"' ENVIRONMENT FILES EXAMPLES '"SEE ALSO"'; do
        grep -qxF ".SH $section" <<<"$page" || fail "the man page of $program has no $section"
    done
done

# Help and version need no display.
for program in cartolux cartolux-listing cartolux-rom; do
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/$program" --version) ||
        fail "$program --version"
    [[ $version == "$program "[0-9]* ]] || fail "$program --version printed '$version'"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/$program" --help |
        grep -q "^Usage: $program " || fail "$program --help"
done
echo "package checked"
