#!/usr/bin/env bash
# Builds Cartolux and runs every test: the core, the forms on the offscreen platform, and the
# real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
cd "${BUILD:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
