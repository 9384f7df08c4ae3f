#!/usr/bin/env bash
# Runs the test command (./scripts/test.sh) as on a fresh machine: in a minimal Debian 12
# (debootstrap --variant=minbase) that holds only build-essential, cmake, ninja-build, git,
# python3, clang and curl, on a clean clone of this checkout's HEAD with a read-only copy of
# ../shared beside it. Everything else the test command needs, it must install itself.
# Exits with the test command's status.
#
# Usage: scripts/fresh-debian.sh [FOLDER]
#   FOLDER   where to make the fresh system (default: a temporary folder, removed at the end);
#            a folder given is kept, and a fresh system already in it is used again.
#   MIRROR   the Debian archive (default http://deb.debian.org/debian)
#   JOBS     how many jobs the build and the tests run at once (default: every CPU)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}
fail() { echo "fresh-debian: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "a chroot needs root"
command -v debootstrap >/dev/null || fail "debootstrap is not installed"
git -C "$here" rev-parse --verify -q HEAD >/dev/null || fail "$here is no git checkout"

if [ $# -ge 1 ]; then
    root=$(realpath -m "$1")
    keep=1
else
    root=$(mktemp -d /tmp/fresh-debian.XXXXXX)
    keep=0
fi
mkdir -p "$root"
# The root of a system: everyone may enter it (mktemp makes it for its owner alone).
chmod 755 "$root"

mounted=()
cleanup() {
    local i
    # Innermost first, so that nothing stays busy.
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[$i]}" 2>/dev/null || true
    done
    # Nothing may be mounted below the root before it is removed.
    if [ "$keep" -eq 0 ] && ! grep -qF " $root/" /proc/self/mounts; then
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
# Stopped by a signal, it still takes its mounts away.
trap 'exit 130' INT
trap 'exit 143' TERM HUP
mount_in() { # mount_in TARGET MOUNT-ARGS...
    local target=$root$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}

packages=build-essential,cmake,ninja-build,git,python3,clang,curl
if [ ! -x "$root/usr/bin/cmake" ]; then
    echo "fresh-debian: debootstrap --variant=minbase bookworm into $root"
    debootstrap --variant=minbase --include="$packages" bookworm "$root" "$mirror" \
        >"$root.debootstrap.log" 2>&1 || { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap"; }
    rm -f "$root.debootstrap.log"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev -t tmpfs -o mode=755 dev
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
    mounted+=("$root/dev/$node")
done
ln -sf /proc/self/fd "$root/dev/fd"
ln -sf /proc/self/fd/0 "$root/dev/stdin"
ln -sf /proc/self/fd/1 "$root/dev/stdout"
ln -sf /proc/self/fd/2 "$root/dev/stderr"
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts
ln -sf pts/ptmx "$root/dev/ptmx"
mount_in /dev/shm -t tmpfs -o mode=1777 shm
mount_in /tmp -t tmpfs -o mode=1777 tmp

# A clean clone of HEAD, and the shared folder beside it that nobody may write.
work=$root/work
rm -rf "$work"
mkdir -p "$work"
head=$(git -C "$here" rev-parse HEAD)
git clone -q --no-checkout "$here" "$work/cartolux"
git -C "$work/cartolux" checkout -q -B fresh "$head"
if [ -d "$here/../shared" ]; then
    cp -rL "$here/../shared" "$work/shared"
    chmod -R a-w "$work/shared"
    mount --bind "$work/shared" "$work/shared"
    mounted+=("$work/shared")
    mount -o remount,bind,ro "$work/shared"
fi

echo "fresh-debian: ./scripts/test.sh on $head"
environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
             LANG=C.UTF-8 CI=true)
[ -n "${JOBS:-}" ] && environment+=("OMP_NUM_THREADS=$JOBS") # nproc answers this
status=0
chroot "$root" /usr/bin/env -i "${environment[@]}" \
    bash -c 'cd /work/cartolux && ./scripts/test.sh' </dev/null || status=$?
echo "fresh-debian: the test command ended with status $status"
exit "$status"
