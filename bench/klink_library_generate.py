#!/usr/bin/env python3
"""Writes a library of many members for klink's library search, and two
programs that use all of it: "deep" needs the heads of chains of members
(each member needs the next of its chain, so the search takes one pass per
chain link), "flat" needs every member at once (one pass).

usage: klink_library_generate.py OUT_DIR [MEMBERS] [DEPTH]
"""
import os
import sys


def module(name, length, defines=(), refs=(), code=()):
    head = '$m.i,d,rA%s \n' % name
    end = '$m.o,l%04X \n$ \n' % length
    obj = head
    if defines:
        obj += '$d.g' + ''.join(d + ' ' for d in defines) + '\n'
        obj += ''.join('$d.l%s ,o0000 \n' % d for d in defines)
    obj += '$d.v,d,rA%s_DATA ,s0004 \n' % name
    obj += ''.join('$d.x%s \n' % r for r in refs)
    obj += end
    init = head + '$i%s_DATA 000001 000002 000003 000004 \n' % name + end
    cde = head + ''.join(code) + end
    return obj, init, cde


def member(i, members, depth):
    name = 'F%05d' % i
    refs = ['F%05d' % (i + 1)] if (i + 1) % depth != 0 and i + 1 < members else []
    code = ['$c180000 .u%s ,f04 \n' % r for r in refs] + ['$c000000 \n'] * 6
    return name, module('M' + name, len(code), [name], refs, code)


def write_library(path, members, depth):
    texts = []
    names = []
    for i in range(members):
        name, parts = member(i, members, depth)
        names.append(name)
        texts.append(''.join(parts))
    def index(offsets):
        return ''.join('%s T %09d\n' % (n, o) for n, o in zip(names, offsets)) + 'END T 0\n'
    offsets = [0] * members
    position = len(index(offsets))
    for i, text in enumerate(texts):
        offsets[i] = position
        position += len(text)
    with open(path, 'w') as f:
        f.write(index(offsets))
        f.write(''.join(texts))


def write_program(out, base, refs):
    code = ['$c180000 .u%s ,f04 \n' % r for r in refs]
    for extension, text in zip(('obj', 'int', 'cde'), module(base.upper(), len(code), [], refs, code)):
        with open(os.path.join(out, base + '.' + extension), 'w') as f:
            f.write(text)


def main():
    out = sys.argv[1]
    members = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    depth = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    os.makedirs(out, exist_ok=True)
    write_library(os.path.join(out, 'lib.a'), members, depth)
    write_program(out, 'deep', ['F%05d' % i for i in range(0, members, depth)])
    write_program(out, 'flat', ['F%05d' % i for i in range(members)])
    with open(os.path.join(out, '563x.ach'), 'w') as f:
        f.write('$BENCH \n$0000 7FFF pamCODE t\n$0000 3FFF dadDATA t\n$\n')


if __name__ == '__main__':
    main()
