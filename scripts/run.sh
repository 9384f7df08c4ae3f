#!/usr/bin/env bash
# Builds Cartolux and starts it. A first start opens on the sample folder it writes here.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
build=${BUILD:-build}
samples="$PWD/samples"
"$build/tools/cartolux-make-samples" "$samples"
program="$PWD/$build/app/cartolux"
cd "$samples"
exec "$program"
