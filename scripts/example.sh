#!/usr/bin/env bash
# Builds the six programs and runs them on the example project; the outputs
# land in examples/out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh example
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)" --target kasm kmac kcore klink kbuild fixconv klib >/dev/null
export TVN_DSP=$PWD/build/normal/stage
export PATH=$TVN_DSP/56xx/etc:$PATH
bash examples/build.sh
