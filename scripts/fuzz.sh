#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or $FUZZ_BUILD) and runs each for a
# bounded time, from the committed seeds and what earlier runs there found. Any crash, sanitizer
# report or broken invariant fails the run and keeps the input under build-fuzz/crashes/.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
seconds=${1:-60}
build=${FUZZ_BUILD:-build-fuzz}
targets=(header profile dump archive patch dat)
# A HiROM header behind a copier header, with room to spare.
max_len=$((0x10000 + 0x200 + 64))

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j "$(nproc)"

# UBSan stops at its first report, like AddressSanitizer.
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
# The archive library sizes some buffers from what an archive claims: a size too large to make
# fails as it does without the sanitizer (the archive reads as damaged), and a large one that
# is never filled costs address space only, so for that target only the resident memory limit
# counts. The sanitizer's shadow of a buffer of gigabytes is filled, though, so there an
# allocation over 1 GiB fails as on a machine without that memory (the program's own readers
# never ask for more than 64 MiB).
archive_options=(-malloc_limit_mb=1048576)
archive_asan=allocator_may_return_null=1:max_allocation_size_mb=1024
export ASAN_OPTIONS=allocator_may_return_null=1

# The targets run at once; each writes the inputs it finds to its own corpus folder.
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/crashes"
    options=()
    asan=$ASAN_OPTIONS
    [ "$target" = archive ] && options=("${archive_options[@]}") && asan=$archive_asan
    ASAN_OPTIONS=$asan "$build/$target-fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        "${options[@]}" -artifact_prefix="$build/crashes/$target-" "$build/corpus/$target" "fuzz/corpus/$target" \
        >"$build/$target.log" 2>&1 &
    pids+=($!)
done

passed=0
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log="$build/$target.log"
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log")
        coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
        echo "fuzz $target: ok, $runs, $coverage"
        passed=$((passed + 1))
    else
        echo "fuzz $target: FAILED, see $log"
        grep -E 'invariant broken|ERROR:|runtime error|Test unit written' "$log" | head -n 5 || true
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
