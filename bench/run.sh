#!/usr/bin/env bash
# Times our programs side by side with peer tools on generated inputs of the
# same size and shape, each at its full size and at half of it, and prints
# the median wall time of RUNS runs, the peak memory, the ratio of our time
# to each peer's and the growth of the time when the input doubles:
#
#   kcore on one 200,000-line module     GNU as (x86-64), SDCC sdas8051 (8051)
#   kasm (preprocessor, kmac, kcore)     gcc -c on a .S (cpp, then as)
#   klink, 512 modules calling others    SDCC sdld on 512 .rel files
#   klink, a library of 2,000 members    (no peer)
#
# Run by hand, not by the tests:
#
#   bash bench/run.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a build of the programs (default build/normal, which
# scripts/example.sh makes); RUNS defaults to 5. The peers come from the
# Debian packages binutils, gcc and sdcc; /usr/bin/time (package time)
# measures the peak memory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/normal}")
runs=${2:-5}
tools=$build/stage/56xx/etc
for tool in kasm kmac kcore klink; do
    [[ -x $tools/$tool ]] || { echo "run.sh: no $tools/$tool; build first: bash scripts/example.sh" >&2; exit 1; }
done
for peer in /usr/bin/time as gcc sdas8051 sdld; do
    command -v "$peer" > /dev/null ||
        { echo "run.sh: needs $peer (apt-get install time binutils gcc sdcc)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TVN_DSP=$build/stage TMPDIR=$work
unset TVNL TVNI TVNRTH
rows=$work/rows

# measure CASE SIZE HALF TOOL OURS DIR COMMAND...: one row of the table.
measure() {
    local case=$1 size=$2 half=$3 tool=$4 ours=$5 dir=$6
    shift 6
    local result
    # What the generators and the earlier rows wrote goes to the disk first,
    # so that no row pays for another's write-back.
    sync
    result=$(cd "$dir" && python3 "$here/measure.py" "$runs" "$dir/run.out" "$@")
    echo "$case|$size|$half|$tool|$ours|$result" >> "$rows"
}

assembler_case() {
    local lines=$1 half=$2 dir=$work/assembler_$1
    mkdir -p "$dir"
    python3 "$here/kcore_generate.py" "$dir/big.dsp" "$lines"
    python3 "$here/peer_generate.py" gas "$dir/big.s" "$lines"
    python3 "$here/peer_generate.py" sdas "$dir/big.asm" "$lines"
    measure "one module" "$lines lines" "$half" kcore 1 "$dir" "$tools/kcore" big.dsp
    measure "one module" "$lines lines" "$half" "GNU as" 0 "$dir" as -o big.o big.s
    measure "one module" "$lines lines" "$half" sdas8051 0 "$dir" sdas8051 -o big.asm
}

pipeline_case() {
    local lines=$1 half=$2 dir=$work/pipeline_$1
    mkdir -p "$dir"
    python3 "$here/kcore_generate.py" --kasm "$dir/big.dsp" "$lines"
    python3 "$here/peer_generate.py" cpp "$dir/big.S" "$lines"
    measure "pipeline, one module" "$lines lines" "$half" kasm 1 "$dir" "$tools/kasm" big
    measure "pipeline, one module" "$lines lines" "$half" "gcc -c (.S)" 0 "$dir" gcc -c -o big.o big.S
}

modules_case() {
    local modules=$1 half=$2 dir=$work/modules_$1
    python3 "$here/klink_modules_generate.py" "$dir" "$modules"
    python3 "$here/peer_generate.py" sdld "$dir/peer" "$modules"
    (cd "$dir" && for source in mod_*.dsp; do "$tools/kcore" "$source" > /dev/null; done)
    (cd "$dir/peer" && for source in mod_*.asm; do sdas8051 -o "$source"; done)
    local objects=()
    for ((i = 0; i < modules; i++)); do objects+=("mod_$i.rel"); done
    measure "link, modules" "$modules modules" "$half" klink 1 "$dir" "$tools/klink" -i modules.lst -a bench -e prog -g -x
    measure "link, modules" "$modules modules" "$half" sdld 0 "$dir/peer" sdld -n -m -j -i prog.ihx "${objects[@]}"
}

library_case() {
    local members=$1 half=$2 depth=20 dir=$work/library_$1
    python3 "$here/klink_library_generate.py" "$dir" "$members" "$depth"
    measure "link, library" "$members members" "$half" klink 1 "$dir" "$tools/klink" deep.obj -user lib.a -e deep -g -x
}

assembler_case 100000 1
assembler_case 200000 0
pipeline_case 100000 1
pipeline_case 200000 0
modules_case 256 1
modules_case 512 0
library_case 1000 1
library_case 2000 0
python3 "$here/table.py" "$rows"
