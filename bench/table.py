#!/usr/bin/env python3
"""Prints bench/run.sh's table from its rows. Each row of ROWS is
"CASE|SIZE|HALF|TOOL|OURS|SECONDS KB": the case, the input's size, whether
it is the half-size run (1) or the full one (0), the tool, whether the tool
is ours (1) or a peer (0), and measure.py's result. A peer's ratio is our
time over the peer's at the same size; growth is a tool's time at the full
size over its time at the half size.

usage: table.py ROWS
"""
import sys


def main(argv):
    rows = []
    with open(argv[1]) as f:
        for line in f:
            case, size, half, tool, ours, result = line.rstrip('\n').split('|')
            wall, kb = result.split()
            rows.append(dict(case=case, size=size, half=half == '1', tool=tool, ours=ours == '1',
                             wall=float(wall), mb=int(kb) / 1024))
    def find(case, half, ours, tool=None):
        for r in rows:
            if r['case'] == case and r['half'] == half and r['ours'] == ours and tool in (None, r['tool']):
                return r
        return None
    header = '%-22s %-13s %-16s %9s %9s %13s %7s' % (
        'case', 'input', 'program', 'wall (s)', 'peak (MB)', 'ours/peer', 'growth')
    print(header)
    print('-' * len(header))
    previous_case = None
    for r in rows:
        if previous_case is not None and r['case'] != previous_case:
            print()
        previous_case = r['case']
        ratio = ''
        if not r['ours']:
            mine = find(r['case'], r['half'], True)
            if mine:
                ratio = '%.2f' % (mine['wall'] / max(r['wall'], 1e-6))
        growth = ''
        if not r['half']:
            small = find(r['case'], True, r['ours'], r['tool'])
            if small:
                growth = '%.2f' % (r['wall'] / max(small['wall'], 1e-6))
        print('%-22s %-13s %-16s %9.4f %9.1f %13s %7s' % (
            r['case'], r['size'], r['tool'], r['wall'], r['mb'], ratio, growth))
    print()
    print('wall: median of the runs; ours/peer: our wall time over the peer\'s on the same input size;')
    print('growth: wall time at the full size over the half size (linear is 2.0)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
