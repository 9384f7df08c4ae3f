#!/usr/bin/env bash
# Builds Cartolux and runs every test: the core, the forms on the offscreen platform, the real
# program under Xvfb, the core and the command-line tools once more in a build without the
# forms, and a short fuzz run of the header and settings readers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
cd "${BUILD:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
cd - >/dev/null

# Without the forms: the core and the tools must build and pass on their own.
core=${CORE_BUILD:-build-core}
cmake -S . -B "$core" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARTOLUX_GUI=OFF
cmake --build "$core" -j "$(nproc)"
(cd "$core" && ctest --output-on-failure -j "$(nproc)")

./scripts/fuzz.sh
