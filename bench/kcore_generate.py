#!/usr/bin/env python3
"""Writes a large kcore module: variables, initialisations, labels, jumps
and calls (forward and backward), DO loops, externals and comments.

usage: kcore_generate.py OUT.dsp [LINES]
"""
import sys


def main():
    out = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    body = []
    body.append('.MODULE/RAM big_module;')
    body.append('.EXTERNAL far_away, other_side;')
    n = 0
    block = 9
    while len(body) + block + 2 <= lines:
        body.append('.VAR/DM/CIRC buffer_%d[16], scalar_%d;' % (n, n))
        body.append('.INIT buffer_%d: %d, -%d, h#%x, ^scalar_%d, \'ab\';' % (n, n, n, n & 0xffff, n))
        body.append('label_%d: NOP;  ! a comment' % n)
        body.append('    JUMP label_%d + 1;' % (n + 1))
        body.append('    IF NE CALL far_away;')
        body.append('    DO end_%d UNTIL CE;  { brace comment }' % n)
        body.append('    .SETDATA (%d * 3 + 7) & h#ffff;' % n)
        body.append('end_%d: CALL label_%d;' % (n, n))
        body.append('.GLOBAL label_%d;' % n)
        n += 1
    body.append('label_%d: NOP;' % n)
    body.append('.ENDMOD;')
    with open(out, 'w') as f:
        f.write('\n'.join(body) + '\n')


if __name__ == '__main__':
    main()
