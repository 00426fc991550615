#!/usr/bin/env bash
# The example project: the coefficients of a small filter, turned into the
# 16-bit words the DSP holds, and one word read back.
set -euo pipefail
for coefficient in 0.5 0.25 -0.125 0.0625; do
    fixconv -f2h -s "$coefficient"
done
fixconv -h2f -s 0x6000
