#!/usr/bin/env bash
# Checks the formatting, builds Cartolux with warnings as errors and runs every test: the core,
# the forms on the offscreen platform, the real program under Xvfb, the core and the
# command-line tools once more in a build without the forms, and a short fuzz run of the readers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-format.sh
WERROR=ON ./scripts/build.sh
cd "${BUILD:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
cd - >/dev/null

# Without the forms: the core and the tools must build and pass on their own.
core=${CORE_BUILD:-build-core}
cmake -S . -B "$core" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARTOLUX_GUI=OFF \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$core" -j "$(nproc)"
(cd "$core" && ctest --output-on-failure -j "$(nproc)")

./scripts/fuzz.sh
