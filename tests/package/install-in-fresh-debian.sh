#!/usr/bin/env bash
# Installs the Debian package of the build folder into a fresh Debian 12 (a minimal debootstrap
# root, its dependencies from the Debian archive) and starts what it installed there: the
# program stays up, the tools answer, and the desktop files are in place.
# Needs root for the chroot and the Debian archive for the fresh system; without either it
# exits 77 (skipped), saying why.
# Usage: install-in-fresh-debian.sh BUILD_FOLDER APP_ID [MIRROR]
set -euo pipefail
build=$1
id=$2
mirror=${3:-http://deb.debian.org/debian}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(find "$work/out" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || fail "no .deb made"

root="$work/root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 5 "$work/debootstrap.log"; skip "no fresh Debian 12 from $mirror"; }
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home "$@"; }
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get update -qq' >"$work/update.log" 2>&1 ||
    { tail -n 5 "$work/update.log"; skip "the fresh system cannot reach the Debian archive"; }
if ! in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends /tmp/'"$(basename "$deb")" >"$work/install.log" 2>&1; then
    tail -n 20 "$work/install.log" >&2
    # A download that failed says nothing of the package; a dependency that cannot be met does.
    grep -qE "Failed to fetch|Could not resolve|Temporary failure" "$work/install.log" &&
        skip "a download from the Debian archive failed"
    fail "apt-get install of the package"
fi
echo "installed $(basename "$deb") into a fresh Debian 12"

for path in "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
            "/usr/share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$root$path" ] || fail "$path was not installed"
done
mkdir -p "$root/tmp/home" "$root/tmp/roms"
status=0
in_root sh -c 'QT_QPA_PLATFORM=offscreen timeout 3 cartolux' >"$work/run.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/run.log" >&2; fail "the installed program ended ($status)"; }
in_root cartolux-listing /tmp/roms | grep -q '^ROMs: 0' || fail "cartolux-listing"
in_root cartolux-rom --help >/dev/null || fail "cartolux-rom --help"
echo "the installed program starts"
