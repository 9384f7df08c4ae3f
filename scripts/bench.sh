#!/usr/bin/env bash
# Builds Cartolux and runs the benchmark: the ROM list and the file listing of folders of 1,000
# and 10,000 made-up ROM files, against the floor of reading their headers alone. An argument
# gives the runs per measurement (7 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
"${BUILD:-build}/bench/cartolux-bench" "$@"
