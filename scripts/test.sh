#!/usr/bin/env bash
# Builds everything and runs every test twice: in the normal build and in a
# build under AddressSanitizer and UndefinedBehaviorSanitizer. VSX_JOBS=N
# caps the parallel jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=${VSX_JOBS:-$(nproc)}
run() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}
run build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSX_WERROR=ON
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVSX_SANITIZE=ON -DVSX_WERROR=ON
