#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, replays the regression
# inputs of fuzz/regressions/<target>/ and runs every target for SECONDS
# (default 300) on its corpus, with fuzz/dict/<target>.dict when there is
# one. Fails when a regression input or a fresh input crashes, hangs, leaks
# or trips a sanitizer.
#
#   scripts/fuzz.sh [SECONDS] [--pending] [TARGET...]
#
# --pending also replays the inputs named *.pending, the findings not fixed
# yet. VSX_FUZZ_JOBS=N runs N targets at a time (default 1). The growing
# corpus and any crash input are kept under build/fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=300
pending=0
wanted=()
for arg in "$@"; do
    case $arg in
        --pending) pending=1 ;;
        [0-9]*) seconds=$arg ;;
        *) wanted+=("$arg") ;;
    esac
done
jobs=${VSX_FUZZ_JOBS:-1}

build=$root/build/fuzz
cmake -S . -B "$build" -DVSX_FUZZ=ON -DVSX_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets >/dev/null

targets=()
for source in fuzz/*_*.cpp; do
    name=$(basename "$source" .cpp)
    if [ ${#wanted[@]} -eq 0 ] || [[ " ${wanted[*]} " == *" $name "* ]]; then targets+=("$name"); fi
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0

# Every regression input must run clean.
for name in "${targets[@]}"; do
    [ -d "fuzz/regressions/$name" ] || continue
    for input in "fuzz/regressions/$name"/*; do
        [ -f "$input" ] || continue
        if [[ $input == *.pending ]] && [ $pending -eq 0 ]; then continue; fi
        if "$build/fuzz/fuzz_$name" -timeout=10 "$input" >"$build/replay.log" 2>&1; then
            echo "regression ok:     $input"
        else
            echo "REGRESSION FAILS:  $input"
            grep -m 5 -E 'ERROR|runtime error|FINDING|deadly|timeout' "$build/replay.log" | sed 's/^/    /' || true
            failed=1
        fi
    done
done

# One target: SECONDS of fuzzing, then its summary line.
fuzz_one() {
    local name=$1
    local work=$build/runs/$name
    rm -rf "$work/tmp" "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
    mkdir -p "$work/corpus" "$work/tmp"
    local options=(-timeout=10 -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/")
    if [ -f "$root/fuzz/dict/$name.dict" ]; then options+=(-dict="$root/fuzz/dict/$name.dict"); fi
    local status=0
    (cd "$work" && TMPDIR=$work/tmp "$build/fuzz/fuzz_$name" "${options[@]}" "$work/corpus" \
        "$root/fuzz/corpus/$name" >"$work/log.txt" 2>&1) || status=$?
    local execs cov ft
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)
    cov=$( (grep -oE 'cov: [0-9]+' "$work/log.txt" || true) | tail -n 1 | cut -d' ' -f2)
    ft=$( (grep -oE 'ft: [0-9]+' "$work/log.txt" || true) | tail -n 1 | cut -d' ' -f2)
    local artifacts
    artifacts=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | sort)
    if [ $status -eq 0 ] && [ -z "$artifacts" ]; then
        printf '%-16s execs %-10s cov %-6s ft %-7s findings none\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}"
        return 0
    fi
    printf '%-16s execs %-10s cov %-6s ft %-7s FINDING (status %d, log %s)\n' "$name" "${execs:-?}" \
        "${cov:-?}" "${ft:-?}" "$status" "$work/log.txt"
    grep -m 5 -E '^==[0-9]+==ERROR|runtime error|FUZZ FINDING|deadly signal|ALARM|out-of-memory|error' \
        "$work/log.txt" | sed 's/^/    /' || true
    for artifact in $artifacts; do
        echo "    input: $artifact (keep it as fuzz/regressions/$name/<what>.pending)"
    done
    return 1
}

echo "fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
pids=()
names=()
for name in "${targets[@]}"; do
    fuzz_one "$name" >"$build/summary-$name.txt" &
    pids+=($!)
    names+=("$name")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
    cat "$build/summary-${names[$i]}.txt"
done
exit $failed
