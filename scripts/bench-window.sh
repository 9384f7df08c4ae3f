#!/usr/bin/env bash
# Builds Cartolux and runs the large-collection benchmark: 100,000 sparse ROM files made in a
# temporary folder; the window's start, refresh (unsorted and sorted), sort and peak memory,
# cartolux-listing and its threads against reading the headers alone, and cartolux-rom verify
# from the cache against its first run. Arguments: the number of files, the runs (3).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
"${BUILD:-build}/bench/cartolux-window-bench" "$@"
