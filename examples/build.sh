#!/usr/bin/env bash
# Builds the example filter program for the VSX5631 board into examples/out:
# the board's architecture, every module, the user library, then the link
# into an image with a map and a symbol file. The programs are taken from
# PATH and find each other through TVN_DSP (scripts/example.sh sets both).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/out

step() {
    echo
    echo "== $*"
    "$@"
}

for tool in kbuild kasm kmac kcore klink klib fixconv; do
    command -v "$tool" >/dev/null || { echo "build.sh: $tool is not on PATH; run bash scripts/example.sh" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/lib"
cp "$here"/board.sys "$here"/src/* "$here"/data/* "$out"/
cp "$here"/lib/*.dsp "$out"/lib/
cd "$out"

# The system description becomes the architecture file board.ach.
step kbuild board

# The user library: two routines, assembled and packed with their index.
(cd lib && step kasm -l clip12 && step kasm -l absval)
step klib -c lib/dsplib.a lib/clip12 lib/absval
step klib -t lib/dsplib.a

# The program's modules, each with a listing.
for module in main codec fir meter; do
    step kasm -l "$module"
done

# The link: -p puts the library routines on the boot page of the modules
# that call them; klink looks for dsplib.a in the directories of TVNL.
TVNL=$out/lib step klink main codec fir meter -a board -user dsplib -e filter -p -g -x

# The filter's coefficients as the fractions they stand for.
echo
echo "== coefficients"
grep -v '^!' coeffs.dat | while read -r word; do
    fixconv -h2f -s "0x$word" | sed -n 's/^fractional output: *//p'
done | paste -sd' '

echo
echo "== summary"
# Blocks of the image: header, start address, words, checksum line.
awk '
    /^@/ { kind = substr($0, 2); getline start; words = 0; next }
    /^#123/ { if (kind != "") printf "  %-3s block at %s: %d words\n", kind, start, words; total += words; kind = ""; next }
    kind != "" { words++ }
    END { printf "  %d words in all\n", total }
' filter.exe
echo "  $(grep -c '' filter.sym) lines in the symbol file, $(grep -c 'b0$' filter.sym) of them on boot page 0"
echo
echo "== symbol file (name, address, memory: p program, d data, b0 boot page 0)"
grep -v $'^\e' filter.sym | awk '{ printf "  %-16s %-7s%s", $1, $2, NR % 4 ? "" : "\n" } END { if (NR % 4) print "" }'
echo
echo "== map"
sed 's/^/  /' filter.map
echo
echo "image:       $out/filter.exe"
echo "map:         $out/filter.map"
echo "symbol file: $out/filter.sym"
