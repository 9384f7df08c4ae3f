#!/usr/bin/env bash
# Builds every test under AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs them (the "sanitizers" preset). Not part of the test command: it takes a while.
# Usage: scripts/sanitize.sh [ctest arguments, e.g. -R Header]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers -j "$(nproc)"
# The package's tests build and install a release package: nothing for the sanitizers to see.
ctest --preset sanitizers -j "$(nproc)" -E '^DebianPackage' "$@"
