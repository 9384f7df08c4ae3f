#!/usr/bin/env bash
# Builds Cartolux and runs the verification benchmark: 200 ROM files of 1 GiB in all, made in a
# temporary folder, verified side by side with rhash and then from the cache. An argument gives
# the runs per measurement (5 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
"${BUILD:-build}/bench/cartolux-verify-bench" "$@"
