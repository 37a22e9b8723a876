#!/usr/bin/env python3
"""CPU time of one trevium build over another's, formula by formula, in one run.

Both builds solve every formula under every configuration, the runs of a formula interleaved and
repeated (--runs) so that the machine's load falls on both alike; each build's time on a formula
is the median of its runs (CPU seconds, user + system, from the kernel's accounting of the child).
Every answer of the two builds must agree (status 10 or 20); a formula that either build does not
finish within --timeout is left out of the ratios. Prints per configuration the ratios' median,
their geometric mean and the total CPU ratio, and writes each run to --csv when given.

usage: compare_builds.py --old BIN --new BIN [--config default,best] [--runs 3] [--timeout 60]
                         [--jobs 2] [--csv FILE] FORMULA-OR-DIR...
A directory stands for every *.cnf (also .gz/.xz/.bz2) below it.
"""

import argparse
import csv
import math
import os
import resource
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def formulas(paths):
    out = []
    for p in paths:
        if os.path.isdir(p):
            for root, _, files in os.walk(p):
                out += [os.path.join(root, f) for f in sorted(files)
                        if f.endswith((".cnf", ".cnf.gz", ".cnf.xz", ".cnf.bz2"))]
        else:
            out.append(p)
    return sorted(out)


def run(binary, config, formula, timeout):
    """(exit status, CPU seconds) of one run; status None past the timeout."""
    args = [binary, "-verb=0", "-config=" + config, formula]
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CPU, (timeout, timeout + 1)))
    _, status, usage = os.wait4(proc.pid, 0)
    cpu = usage.ru_utime + usage.ru_stime
    code = os.waitstatus_to_exitcode(status)
    return (code if code in (10, 20) else None), cpu


def measure(job):
    old, new, config, formula, runs, timeout = job
    times = {"old": [], "new": []}
    answers = set()
    for _ in range(runs):
        for name, binary in (("old", old), ("new", new)):
            code, cpu = run(binary, config, formula, timeout)
            times[name].append(cpu)
            answers.add(code)
    return config, formula, answers, times


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--old", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--config", default="default,best")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--timeout", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--csv")
    ap.add_argument("paths", nargs="+")
    a = ap.parse_args()
    jobs = [(a.old, a.new, c, f, a.runs, a.timeout) for c in a.config.split(",") for f in formulas(a.paths)]
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(measure, jobs))
    if a.csv:
        with open(a.csv, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["config", "formula", "build", "run", "cpu"])
            for config, formula, _, times in results:
                for build in ("old", "new"):
                    for i, t in enumerate(times[build]):
                        w.writerow([config, formula, build, i, "%.4f" % t])
    disagree = 0
    for config in a.config.split(","):
        ratios, told, tnew, left_out = [], 0.0, 0.0, 0
        for c, formula, answers, times in results:
            if c != config:
                continue
            if None in answers:
                left_out += 1
                continue
            if len(answers) > 1:
                print("DISAGREE: %s %s %s" % (config, formula, sorted(answers)))
                disagree += 1
                continue
            o, n = statistics.median(times["old"]), statistics.median(times["new"])
            told, tnew = told + o, tnew + n
            if o > 0.05:  # shorter runs measure the start-up
                ratios.append(n / o)
        if not ratios:
            print("%s: no formula finished by both" % config)
            continue
        geo = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
        print("%-8s formulas %3d (left out %d)  new/old CPU: median %.3f  geomean %.3f  total %.3f (%.1f s / %.1f s)"
              % (config, len(ratios), left_out, statistics.median(ratios), geo, tnew / told, tnew, told))
    return 1 if disagree else 0


if __name__ == "__main__":
    sys.exit(main())
