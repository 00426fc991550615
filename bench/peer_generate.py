#!/usr/bin/env python3
"""Writes the inputs of the peer tools that bench/run.sh times against ours,
of the same size and shape as the inputs of bench/kcore_generate.py and
bench/klink_modules_generate.py: a random (but seeded, so always the same)
mix of the ISA's ordinary instructions, data definitions, calls to an
external routine, a label every 50 lines and a jump back to it each time.

usage: peer_generate.py gas OUT.s [LINES]        x86-64 source for GNU as
       peer_generate.py cpp OUT.S [LINES]        the same with #include and
                                                 #define, for gcc -c (cpp + as)
       peer_generate.py sdas OUT.asm [LINES]     8051 source for sdas8051
       peer_generate.py sdld OUT_DIR [MODULES]   8051 modules m_0.asm ... that
                                                 call each other, for sdld
"""
import os
import random
import sys

BLOCK = 50

GAS_REGS = ['%eax', '%ebx', '%ecx', '%edx', '%esi', '%edi', '%r8d', '%r9d']
GAS_WIDE = ['%rax', '%rbx', '%rcx', '%rdx', '%rsi', '%rdi', '%r8', '%r9']


def gas_instruction(rng, n, macros):
    r = rng.choice(GAS_REGS)
    s = rng.choice(GAS_REGS)
    w = rng.choice(GAS_WIDE)
    shift = 'SHIFT' if macros else '3'
    mask = 'MASK' if macros else '0x3fff'
    forms = [
        'movl %s, %s' % (r, s),
        'movl $%d, %s' % ((n * 37) & 0x3fff, r),
        'addl %s, %s' % (r, s),
        'subl $%d, %s' % (n & 0xff, r),
        'imull %s, %s' % (r, s),
        'andl $%s, %s' % (mask, r),
        'xorl %s, %s' % (r, s),
        'shll $%s, %s' % (shift, r),
        'sarl $1, %s' % r,
        'cmpl %s, %s' % (r, s),
        'leaq 8(%s,%s,4), %s' % (w, rng.choice(GAS_WIDE), rng.choice(GAS_WIDE)),
        'movl buffer_%d(%%rip), %s' % (n, r),
        'movl %s, scalar_%d(%%rip)' % (r, n),
        'movq (%s), %s' % (w, rng.choice(GAS_WIDE)),
        'pushq %s' % w,
        'popq %s' % w,
        'incl %s' % r,
        'testl %s, %s' % (r, s),
        'call far_away',
        'jne label_%d' % n,
    ]
    line = '\t' + rng.choice(forms)
    if rng.random() < 0.1:
        line += '\t# keep the running sum'
    return line


def gas_lines(lines, macros):
    rng = random.Random(56)
    out = []
    if macros:
        out += ['#include "peer.h"', '#define SHIFT 3']
    out += ['\t.text', '\t.globl label_0']
    n = 0
    while len(out) + BLOCK + 1 <= lines:
        out += ['\t.data', 'buffer_%d:\t.long %d, -%d, 0x%x, 1, 2, 3, 4, 5' % (n, n, n, (n * 37) & 0x3fff),
                'scalar_%d:\t.long 0' % n, '\t.text', 'label_%d:' % n]
        while len(out) % BLOCK != BLOCK - 1:
            out.append(gas_instruction(rng, n, macros))
        out.append('\tjmp label_%d' % n)
        n += 1
    out.append('\tret')
    return out


AREA_BLOCKS = 400
SDAS_REGS = ['r0', 'r1', 'r2', 'r3', 'r4', 'r5', 'r6', 'r7']


def sdas_instruction(rng, n):
    r = rng.choice(SDAS_REGS)
    value = (n * 37) & 0xff
    forms = [
        'mov a,%s' % r,
        'mov %s,a' % r,
        'mov %s,#0x%02x' % (r, value),
        'add a,#%d' % (n & 0x7f),
        'addc a,%s' % r,
        'subb a,@r%d' % rng.randint(0, 1),
        'inc %s' % r,
        'dec a',
        'anl a,#0x0f',
        'orl a,%s' % r,
        'xrl a,#0x55',
        'mov dptr,#buffer_%d' % n,
        'movx a,@dptr',
        'movx @dptr,a',
        'inc dptr',
        'movc a,@a+dptr',
        'push acc',
        'pop acc',
        'rlc a',
        'swap a',
        'clr c',
        'setb c',
        'lcall far_away',
        'mov b,a',
        'mul ab',
    ]
    line = '\t' + rng.choice(forms)
    if rng.random() < 0.1:
        line += '\t; keep the running sum'
    return line


def sdas_lines(lines):
    rng = random.Random(8051)
    out = ['\t.module big_module', '\t.globl far_away', '\t.globl label_0']
    n = 0
    while len(out) + BLOCK + 1 <= lines:
        # A new pair of areas every AREA_BLOCKS blocks keeps every address
        # within the 8051's 64 KB.
        area = n // AREA_BLOCKS
        out += ['\t.area XSEG%d (XDATA)' % area, 'buffer_%d:\t.ds 16' % n, 'scalar_%d:\t.ds 1' % n,
                '\t.area CSEG%d (CODE)' % area, 'label_%d:' % n]
        while len(out) % BLOCK != BLOCK - 1:
            out.append(sdas_instruction(rng, n))
        out.append('\tljmp label_%d' % n)
        n += 1
    out.append('\tret')
    return out


def neighbours(i, modules):
    # The same modules that bench/klink_modules_generate.py's module i reaches.
    picks = [(i + 1) % modules, (i * 7 + 3) % modules, (i * 31 + 11) % modules, (i + modules // 2) % modules]
    return [j for k, j in enumerate(picks) if j != i and j not in picks[:k]]


def sdld_module(i, modules):
    others = neighbours(i, modules)
    out = ['\t.module mod_%d' % i, '\t.globl entry_%d' % i, '\t.globl state_%d' % i]
    out += ['\t.globl entry_%d\n\t.globl state_%d' % (j, j) for j in others]
    out += ['\t.area XSEG (XDATA)', 'state_%d:\t.ds 8' % i, 'count_%d:\t.ds 1' % i,
            '\t.area CSEG (CODE)',
            'entry_%d:\tmov dptr,#state_%d' % (i, i),
            '\tmov r0,#8',
            '\tmov dptr,#count_%d' % i,
            '\tmovx a,@dptr',
            '\tinc a',
            '\tmovx @dptr,a',
            '\tmov r1,#8',
            'sum_%d:\tmovx a,@dptr' % i,
            '\tadd a,r2',
            '\tmov r2,a',
            '\tdjnz r1,sum_%d' % i]
    for j in others:
        out += ['\tmov dptr,#state_%d' % j, '\tmovx a,@dptr', '\tjz .+5', '\tlcall entry_%d' % j]
    out += ['\tjz done_%d' % i, '\tljmp entry_%d' % i, 'done_%d:\tret' % i]
    return out


def write(path, lines):
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    kind, out = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else None
    if kind in ('gas', 'cpp'):
        write(out, gas_lines(count or 200000, kind == 'cpp'))
        if kind == 'cpp':
            write(os.path.join(os.path.dirname(out) or '.', 'peer.h'),
                  ['#ifndef PEER_H', '#define PEER_H', '#define MASK 0x3fff', '#endif'])
    elif kind == 'sdas':
        write(out, sdas_lines(count or 200000))
    elif kind == 'sdld':
        modules = count or 512
        os.makedirs(out, exist_ok=True)
        for i in range(modules):
            write(os.path.join(out, 'mod_%d.asm' % i), sdld_module(i, modules))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main())
