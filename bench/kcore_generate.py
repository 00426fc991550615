#!/usr/bin/env python3
"""Writes a large kcore module with the mix of a real DSP program:
variables (plain and circular) with initialisations, labels, jumps and
calls (forward and backward, conditional), DO loops, DAG register set-up,
ALU, multiplier and shifter instructions, multifunction words, memory moves,
globals, externals and comments.

usage: kcore_generate.py OUT.dsp [LINES]
"""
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
    out = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    body = ['.MODULE/RAM big_module;', '.EXTERNAL far_away, other_side;']
    n = 0
    while len(body) + BLOCK_LINES + 2 <= lines:
        body.extend(BLOCK.format(n=n, n1=n + 1, m=(n * 37) & 0x3fff).splitlines())
        n += 1
    body.append('label_%d: NOP;' % n)
    body.append('.ENDMOD;')
    with open(out, 'w') as f:
        f.write('\n'.join(body) + '\n')


if __name__ == '__main__':
    main()
