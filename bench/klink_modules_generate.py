#!/usr/bin/env python3
"""Writes a program of many modules that call each other: every module
defines an entry routine and a state buffer, and reaches four other
modules' routines and buffers through externals. Also writes the list file
of the objects (for klink -i) and an architecture file.

usage: klink_modules_generate.py OUT_DIR [MODULES]
"""
import os
import sys

MODULE = """\
.MODULE/RAM mod_{i};
.VAR/DM/CIRC state_{i}[8];
.VAR/DM count_{i};
.INIT state_{i}: 1, 2, 3, 4, 5, 6, 7, {i};
.INIT count_{i}: 0;
.GLOBAL entry_{i}, state_{i};
.EXTERNAL {externals};
entry_{i}: I0 = ^state_{i};
    L0 = %state_{i};
    M0 = 1;
    AX0 = DM(count_{i});
    AR = AX0 + 1;
    DM(count_{i}) = AR;
    CNTR = 8;
    DO sum_{i} UNTIL CE;
sum_{i}: MR = MR + MX0 * MY0 (SS), MX0 = DM(I0, M0), MY0 = PM(I4, M4);
{calls}    IF EQ JUMP done_{i};
    JUMP entry_{i};
done_{i}: RTS;
.ENDMOD;
"""

CALL = """\
    I1 = ^state_{j};
    AY0 = DM(I1, M0);
    IF NE CALL entry_{j};
"""


def neighbours(i, modules):
    picks = [(i + 1) % modules, (i * 7 + 3) % modules, (i * 31 + 11) % modules, (i + modules // 2) % modules]
    return [j for k, j in enumerate(picks) if j != i and j not in picks[:k]]


def main():
    out = sys.argv[1]
    modules = int(sys.argv[2]) if len(sys.argv) > 2 else 512
    os.makedirs(out, exist_ok=True)
    for i in range(modules):
        others = neighbours(i, modules)
        externals = ', '.join(['entry_%d' % j for j in others] + ['state_%d' % j for j in others])
        text = MODULE.format(i=i, externals=externals, calls=''.join(CALL.format(j=j) for j in others))
        with open(os.path.join(out, 'mod_%d.dsp' % i), 'w') as f:
            f.write(text)
    with open(os.path.join(out, 'modules.lst'), 'w') as f:
        f.write(''.join('mod_%d\n' % i for i in range(modules)))
    with open(os.path.join(out, 'bench.ach'), 'w') as f:
        f.write('$BENCH \n$VSX5631 \n$0000 7FFF pamCODE t\n$0000 3FFF dadDATA t\n$\n')


if __name__ == '__main__':
    main()
