#!/usr/bin/env python3
"""Writes a large kcore module with the mix of a real DSP program:
variables (plain and circular) with initialisations, labels, jumps and
calls (forward and backward, conditional), DO loops, DAG register set-up,
ALU, multiplier and shifter instructions, multifunction words, memory moves,
globals, externals and comments.

usage: kcore_generate.py [--kasm] OUT.dsp [LINES]

With --kasm the module is written for kasm's whole pipeline: it includes a
header of #defines (bench.h, written next to OUT.dsp), defines one more
constant itself, and its shift counts and buffer lengths are those names.
"""
import os
import sys

# One block of source; {n} is the block number, {m} a value below 2^14.
BLOCK = """\
.VAR/DM/CIRC buffer_{n}[16], scalar_{n};
.VAR/PM table_{n}[4];
.INIT buffer_{n}: {n}, -{n}, h#{m:x}, ^scalar_{n}, %buffer_{n}, 'ab';
.INIT table_{n}: h#{m:x}, 1, 2, 3;
label_{n}: I0 = ^buffer_{n};  ! set up the circular buffer
    L0 = %buffer_{n};
    M0 = 1;
    I4 = ^table_{n};
    M4 = 1;
    AX0 = DM(scalar_{n});
    AR = AX0 + AY0, AX0 = DM(I0, M0);
    MR = MR + MX0 * MY0 (SS), MX0 = DM(I0, M0), MY0 = PM(I4, M4);
    SR = ASHIFT AR BY 3 (LO);
    IF NE CALL far_away;
    CNTR = 8;
    DO end_{n} UNTIL CE;  {{ brace comment }}
    AF = AX1 - AY0;
end_{n}: MR = MX0 * MY1 (RND), DM(I0, M0) = AR;
    DM(scalar_{n}) = SR0;
    .SETDATA ({n} * 3 + 7) & h#ffff;
    IF GT JUMP label_{n} + 1;
    CALL other_side;
    JUMP label_{n1};
.GLOBAL label_{n};
"""
BLOCK_LINES = BLOCK.count('\n')


def main():
    args = sys.argv[1:]
    kasm = bool(args) and args[0] == '--kasm'
    if kasm:
        args = args[1:]
    out = args[0]
    lines = int(args[1]) if len(args) > 1 else 200000
    body = ['.MODULE/RAM big_module;', '.EXTERNAL far_away, other_side;']
    block = BLOCK
    if kasm:
        body = ['#include "bench.h"', '#define SHIFT 3'] + body
        block = block.replace('[16]', '[BUFFER_LENGTH]').replace('BY 3', 'BY SHIFT')
        with open(os.path.join(os.path.dirname(out) or '.', 'bench.h'), 'w') as f:
            f.write('#ifndef BENCH_H\n#define BENCH_H\n#define BUFFER_LENGTH 16\n#endif\n')
    n = 0
    while len(body) + BLOCK_LINES + 2 <= lines:
        body.extend(block.format(n=n, n1=n + 1, m=(n * 37) & 0x3fff).splitlines())
        n += 1
    body.append('label_%d: NOP;' % n)
    body.append('.ENDMOD;')
    with open(out, 'w') as f:
        f.write('\n'.join(body) + '\n')


if __name__ == '__main__':
    main()
