#!/usr/bin/env bash
# Times kcore and klink on large generated inputs, each at its full size and
# at half of it, and prints wall time (best of RUNS), peak memory and how
# much the time grows when the input doubles. Run by hand:
#
#   bash bench/run.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a build of the programs (default build/normal, which
# scripts/example.sh makes); RUNS defaults to 3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/normal}")
runs=${2:-3}
tools=$build/stage/56xx/etc
for tool in kcore klink; do
    [[ -x $tools/$tool ]] || { echo "run.sh: no $tools/$tool; build first: bash scripts/example.sh" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "run.sh: needs /usr/bin/time (Debian package time) for the peak memory" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TVN_DSP=$build/stage TMPDIR=$work
unset TVNL TVNI TVNRTH

rows=()
# measure NAME SIZE DIR COMMAND...: one row of the table.
measure() {
    local name=$1 size=$2 dir=$3
    shift 3
    local result
    result=$(cd "$dir" && python3 "$here/measure.py" "$runs" "$dir/run.out" "$@")
    rows+=("$name|$size|$result")
}

kcore_case() {
    local lines=$1 dir=$work/kcore_$1
    mkdir -p "$dir"
    python3 "$here/kcore_generate.py" "$dir/big.dsp" "$lines"
    measure "kcore, one module" "$lines lines" "$dir" "$tools/kcore" big.dsp
}

modules_case() {
    local modules=$1 dir=$work/modules_$1
    python3 "$here/klink_modules_generate.py" "$dir" "$modules"
    (cd "$dir" && for source in mod_*.dsp; do "$tools/kcore" "$source" > /dev/null; done)
    measure "klink, modules" "$modules modules" "$dir" "$tools/klink" -i modules.lst -a bench -e prog -g -x
}

library_case() {
    local members=$1 depth=20 dir=$work/library_$1
    python3 "$here/klink_library_generate.py" "$dir" "$members" "$depth"
    measure "klink, library ($depth passes)" "$members members" "$dir" "$tools/klink" deep.obj -user lib.a -e deep -g -x
}

kcore_case 100000
kcore_case 200000
modules_case 256
modules_case 512
library_case 1000
library_case 2000

printf '%-28s %-16s %10s %10s %8s\n' program input "wall (s)" "peak (MB)" growth
previous=
for row in "${rows[@]}"; do
    IFS='|' read -r name size result <<< "$row"
    read -r wall kb <<< "$result"
    growth=
    if [[ -n $previous && ${previous%%|*} == "$name" ]]; then
        growth=$(python3 -c "import sys; print('%.2f' % (float(sys.argv[2]) / max(float(sys.argv[1]), 1e-6)))" "${previous#*|}" "$wall")
        previous=
    else
        previous="$name|$wall"
    fi
    printf '%-28s %-16s %10.3f %10.1f %8s\n' "$name" "$size" "$wall" "$(echo "$kb / 1024" | bc -l)" "$growth"
done
echo "growth: time at the full size / time at half the size (linear is 2.0)"
