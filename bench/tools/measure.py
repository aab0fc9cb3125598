#!/usr/bin/env python3
"""Runs one command, its output thrown away, and prints what it cost:

  WALL CPU PEAK

wall seconds, CPU seconds (user plus system time of the finished process
and the children it waited for, from wait4) and its peak resident set in
KiB; or "failed STATUS" when it does not end with status 0.

The command runs under /usr/bin/time, which reports the peak: a process
started straight from this one would count this interpreter's memory in its
peak, as the kernel carries the largest resident set over an exec.
"""
import os
import sys
import tempfile
import time


def main(argv):
    if not argv:
        print("usage: measure.py COMMAND [ARGS...]", file=sys.stderr)
        return 2
    with tempfile.NamedTemporaryFile("r") as report:
        return run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, report)


def run(argv, report):
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_RDWR)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        print(f"failed {code}")
        return 0
    peak = report.read().split()[-1]
    print(f"{wall:.4f} {usage.ru_utime + usage.ru_stime:.4f} {peak}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
