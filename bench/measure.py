#!/usr/bin/env python3
"""Runs a command once to warm the caches, then RUNS times, and prints the
median wall time in seconds and the largest peak resident memory in
kilobytes, as "SECONDS KB". The command's output goes to the file OUT; a
failing run stops the benchmark. The memory comes from /usr/bin/time: a
child started from here directly would report this interpreter's memory as
its own peak.

usage: measure.py RUNS OUT COMMAND [ARGUMENT...]
"""
import os
import statistics
import sys
import time


def run_once(command, out):
    memory = out + '.rss'
    timed = ['/usr/bin/time', '-f', '%M', '-o', memory] + command
    with open(out, 'wb') as sink:
        start = time.perf_counter()
        pid = os.posix_spawn(timed[0], timed, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, sink.fileno(), 1), (os.POSIX_SPAWN_DUP2, sink.fileno(), 2)])
        _, status = os.waitpid(pid, 0)
        wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.stderr.write('measure: %s exited %d; see %s\n' % (' '.join(command), code, out))
        sys.exit(1)
    with open(memory) as f:
        return wall, int(f.read().split()[-1])


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    runs, out, command = int(argv[1]), argv[2], argv[3:]
    run_once(command, out)
    results = [run_once(command, out) for _ in range(runs)]
    print('%.4f %d' % (statistics.median(w for w, _ in results), max(m for _, m in results)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
