#!/usr/bin/env bash
# Keeps every output the programs write for the lit suite, the example project
# and the bench inputs, so that a refactor or an optimisation can be proven
# not to change a byte:
#
#   bash scripts/snapshot.sh BUILD_DIR SNAP_DIR     # before
#   ... change, rebuild BUILD_DIR ...
#   bash scripts/snapshot.sh BUILD_DIR SNAP_DIR2    # after
#   bash scripts/snapshot.sh --diff SNAP_DIR SNAP_DIR2
#
# Take both snapshots from the same BUILD_DIR path: the outputs hold the paths
# of their scratch files, so every run works in BUILD_DIR/snapshot and is then
# moved to SNAP_DIR. Time stamps are pinned with SOURCE_DATE_EPOCH where the
# suite allows it; --diff masks the clock times and temporary names that the
# lit cases cannot pin.
set -euo pipefail
if [[ ${1:-} == --diff ]]; then
    mask() { sed -E 's/tmpx[A-Za-z0-9]{6}/tmpxXXXXXX/g; s/lit-tmp-[a-z0-9_]{8}/lit-tmp-XXXXXXXX/g; s/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g; s/[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] ([0-9]{4})/DATE/g; s/"[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}"/"DATE"/g' "$1"; }
    status=0
    while IFS= read -r file; do
        if [[ ! -f $3/$file ]]; then echo "only in $2: $file"; status=1
        elif ! cmp -s "$2/$file" "$3/$file" && ! cmp -s <(mask "$2/$file") <(mask "$3/$file"); then
            echo "differs: $file"; status=1
        fi
    done < <(cd "$2" && find . -type f ! -name .lit_test_times.txt | sort)
    while IFS= read -r file; do
        [[ -f $2/$file ]] || { echo "only in $3: $file"; status=1; }
    done < <(cd "$3" && find . -type f ! -name .lit_test_times.txt | sort)
    exit $status
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
final=$(realpath -m "$2")
snap=$build/snapshot
tools=$build/stage/56xx/etc
[[ -x $tools/klink ]] || { echo "snapshot.sh: no programs in $tools; build first" >&2; exit 1; }
rm -rf "$snap"
mkdir -p "$snap"/{lit,example,bench,tmp}
export TVN_DSP=$build/stage PATH=$tools:$PATH TMPDIR=$snap/tmp SOURCE_DATE_EPOCH=0
unset TVNL TVNI TVNRTH

# The lit suite: every case's scratch files, with the status of each case.
lit_out=$build/tests/lit/out
rm -rf "$lit_out"
python3 /usr/lib/llvm-14/build/utils/lit/lit.py -q --no-progress-bar \
    --param vsx_site_config="$build/tests/lit/lit.site.cfg.py" "$here/tests/lit" \
    > "$snap/lit.status" 2>&1 || true
cp -a "$lit_out"/. "$snap/lit/"

# The example project, built by its own script in a copy of examples/.
cp -a "$here/examples" "$snap/example/src"
rm -rf "$snap/example/src/out"
bash "$snap/example/src/build.sh" > "$snap/example/stdout" 2>&1 || echo "status $?" >> "$snap/example/stdout"

# The bench inputs at full size, and a 500-module link.
bench=$snap/bench
python3 "$here/bench/kcore_generate.py" "$bench/big.dsp" 200000
(cd "$bench" && kcore big.dsp > kcore.stdout 2>&1 || echo "status $?" >> kcore.stdout)
python3 "$here/bench/klink_modules_generate.py" "$bench/modules" 500
(cd "$bench/modules" && for source in mod_*.dsp; do kcore "$source" > /dev/null; done &&
    { klink -i modules.lst -a bench -e prog -g -x > klink.stdout 2>&1 || echo "status $?" >> klink.stdout; })
python3 "$here/bench/klink_library_generate.py" "$bench/library" 2000 20
(cd "$bench/library" && { klink deep.obj -user lib.a -e deep -g -x > klink.stdout 2>&1 || echo "status $?" >> klink.stdout; })
rm -rf "$snap/tmp" "$final"
mkdir -p "$(dirname "$final")"
mv "$snap" "$final"
echo "snapshot in $final: $(find "$final" -type f | wc -l) files"
