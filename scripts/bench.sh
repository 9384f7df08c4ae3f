#!/usr/bin/env bash
# Builds Cartolux and runs the benchmark: the ROM list and the file listing of folders of 1,000
# and 10,000 made-up ROM files, against the floor of reading their headers alone. An argument
# gives the runs per measurement (7 by default). Then 2,000 files on a file system that answers
# every call after 1 ms, against reading them one after another; a collection report beside
# verify; DATs loaded beside libxml2 alone.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
"${BUILD:-build}/bench/cartolux-bench" "$@"
# A collection report of 10,000 and 100,000 cached files against a DAT, beside verify.
"${BUILD:-build}/bench/cartolux-collection-bench"
# DATs of 100,000 games and of 300 MB loaded, beside libxml2 parsing them with nothing kept.
"${BUILD:-build}/bench/cartolux-dat-bench"
# The report of a tree of 20,000 cached files with -r, beside the same files in one folder.
"${BUILD:-build}/bench/cartolux-tree-bench"
# rename of 3,000 files against its dry run and a loop of rename() alone.
"${BUILD:-build}/bench/cartolux-rename-bench"
# Slow storage needs a FUSE mount: root, or fuse3's fusermount3 with /dev/fuse open to the user.
if [ -r /dev/fuse ] && [ -w /dev/fuse ]; then
    "${BUILD:-build}/bench/cartolux-slow-bench"
    # Kills and races on the slow file system, which has no O_TMPFILE nor RENAME_NOREPLACE.
    "${BUILD:-build}/bench/cartolux-kill-bench"
else
    echo "slow storage: skipped, /dev/fuse is not usable here"
fi
