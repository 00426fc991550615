#!/usr/bin/env bash
# Installs the Debian packages that a job needs and that this machine lacks:
#
#   bash scripts/install-deps.sh JOB...
#
#   example  build the programs and run the example project
#   test     build everything and run every test
#   fuzz     build and run the libFuzzer targets with clang
#
# As root it runs apt-get. Otherwise it runs apt-get through sudo when there
# is one. When neither can install, it prints the apt-get line to run as root
# and exits 1. Nothing missing: it does nothing and prints nothing.
set -euo pipefail

declare -A needs=(
    [example]="cmake g++ make python3"
    [test]="cmake g++ make python3 googletest libgtest-dev llvm-14-tools ninja-build groff-base"
    [fuzz]="cmake make python3 clang-14 libclang-rt-14-dev"
)

if [ $# -eq 0 ]; then
    echo "usage: install-deps.sh JOB... (JOB: example, test, fuzz)" >&2
    exit 2
fi
wanted=()
for job in "$@"; do
    if [ -z "${needs[$job]+set}" ]; then
        echo "install-deps.sh: unknown job '$job' (example, test, fuzz)" >&2
        exit 2
    fi
    for package in ${needs[$job]}; do
        [[ " ${wanted[*]} " == *" $package "* ]] || wanted+=("$package")
    done
done

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || status=
    [[ $status == *" ok installed" ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get install -y ${missing[*]}"
give_up() {
    echo "install-deps.sh: missing packages: ${missing[*]}" >&2
    echo "install-deps.sh: run as root:" >&2
    echo "$install_line"
    exit 1
}

if [ "$(id -u)" = 0 ]; then
    run_apt_get() { DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
elif command -v sudo >/dev/null; then
    run_apt_get() { sudo DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
else
    give_up
fi
echo "install-deps.sh: installing ${missing[*]}" >&2
run_apt_get update -q >&2 || give_up
run_apt_get install -y -q "${missing[@]}" >&2 || give_up
