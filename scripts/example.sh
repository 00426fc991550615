#!/usr/bin/env bash
# Builds the toolchain and runs it on the example project.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)" >/dev/null
export TVN_DSP=$PWD/build/normal/stage
export PATH=$TVN_DSP/56xx/etc:$PATH
bash examples/build.sh
