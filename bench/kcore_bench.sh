#!/usr/bin/env bash
# Times kcore on a generated 200,000-line module.
# usage: bench/kcore_bench.sh [KCORE] [LINES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kcore=$(realpath "${1:-$here/../build/normal/stage/56xx/etc/kcore}")
lines=${2:-200000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/kcore_generate.py" "$work/big.dsp" "$lines"
cd "$work"
start=$(date +%s.%N)
if ! "$kcore" big.dsp > big.out; then
    echo "kcore failed:"; head -5 big.out; exit 1
fi
end=$(date +%s.%N)
echo "kcore: $lines lines in $(echo "$end - $start" | bc) s; $(wc -l < big.cde) code records"
