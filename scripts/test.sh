#!/usr/bin/env bash
# Builds Cartolux and runs every test: the core, the forms on the offscreen platform, the real
# program under Xvfb, and a short fuzz run of the header and settings readers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
cd "${BUILD:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
cd - >/dev/null
./scripts/fuzz.sh
