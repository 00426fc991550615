#!/usr/bin/env bash
# Times klink's library search (whole links, image included): a link that
# needs DEPTH passes over a library of MEMBERS members against a link that
# takes all of them in one pass.
# usage: bench/klink_library_bench.sh [KLINK] [MEMBERS] [DEPTH]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
klink=$(realpath "${1:-$here/../build/normal/stage/56xx/etc/klink}")
members=${2:-2000}
depth=${3:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/klink_library_generate.py" "$work" "$members" "$depth"
cd "$work"
export TMPDIR="$work"
run() {
    local start end
    start=$(date +%s.%N)
    if ! env -u TVN_DSP "$klink" "$1.obj" -user lib.a -e "$1" -load "$1" > "$1.out"; then
        echo "klink failed on $1:"; grep -v warning "$1.out" | head -5; exit 1
    fi
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
flat=$(run flat)
deep=$(run deep)
echo "klink: $members members, one pass: $flat s; $depth passes: $deep s"
echo "free after each: $(sed -n 3p flat.ach) / $(sed -n 3p deep.ach)"
