#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or $BUILD). WERROR=ON makes
# every compiler warning an error, as the test command does.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="${WERROR:-OFF}"
cmake --build "$build" -j "$(nproc)"
