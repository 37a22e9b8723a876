#!/usr/bin/env python3
"""Simplification-scaling benchmark: writes a satisfiable formula of random 3-clauses with a planted
solution (default 3 million clauses over 1 million variables) and runs the whole program on it,
reading, simplifying and solving, under /usr/bin/time -v, side by side with cadical in one run:
trevium with its default configuration, trevium with -config=best, and cadical. Reports each run's
wall and CPU time and peak resident memory, and trevium's figures as ratios to cadical's. Every
model is checked against the formula; a wrong or missing answer fails the benchmark (exit 1).

usage: scaling.py [--clauses N] [--vars N] [--seed S] [--runs K] [--trevium BIN] [--keep FILE]
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from cnf_files import check_model, write_cnf  # noqa: E402


def write_formula(path, clauses, nvars, seed):
    """Random 3-clauses over distinct variables, each made true by one hidden assignment: a clause
    that the assignment falsifies gets one literal, chosen at random, negated."""
    rng = random.Random(seed)
    hidden = [False] + [rng.random() < 0.5 for _ in range(nvars)]
    with open(path, "w") as f:
        write_cnf(f, nvars, clauses, planted(rng, hidden, nvars, clauses))


def planted(rng, hidden, nvars, clauses):
    for _ in range(clauses):
        lits = [v if rng.random() < 0.5 else -v for v in rng.sample(range(1, nvars + 1), 3)]
        if not any((l > 0) == hidden[abs(l)] for l in lits):
            k = rng.randrange(3)
            lits[k] = -lits[k]
        yield lits


def measure(argv):
    """(exit status, output, wall s, CPU s, peak resident MiB) of one run under /usr/bin/time -v."""
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile(mode="r") as report:
        code = subprocess.call(["/usr/bin/time", "-v", "-o", report.name] + argv, stdout=out, stderr=subprocess.STDOUT)
        out.seek(0)
        text = out.read().decode(errors="replace")
        rep = report.read()
    field = lambda name: re.search(r"^\s*" + re.escape(name) + r": (.*)$", rep, re.M).group(1)
    parts = [float(p) for p in field("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":")]
    wall = sum(p * 60 ** i for i, p in enumerate(reversed(parts)))
    cpu = float(field("User time (seconds)")) + float(field("System time (seconds)"))
    return code, text, wall, cpu, int(field("Maximum resident set size (kbytes)")) / 1024.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--clauses", type=int, default=3000000)
    ap.add_argument("--vars", type=int, default=1000000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--runs", type=int, default=3, help="runs of each solver; the median counts")
    ap.add_argument("--trevium", default=os.path.join(HERE, "..", "build", "release", "trevium"))
    ap.add_argument("--keep", help="the formula's file: written unless it exists, and kept")
    args = ap.parse_args()

    tmp = tempfile.mkdtemp(prefix="trevium-scaling-")
    path = args.keep or os.path.join(tmp, "scaling.cnf")
    try:
        if not os.path.exists(path):
            t = time.time()
            write_formula(path, args.clauses, args.vars, args.seed)
            print("formula: %d clauses over %d variables written in %.0f s" % (args.clauses, args.vars, time.time() - t))
        solvers = [("default", [args.trevium, "-model", path]),
                   ("best", [args.trevium, "-config=best", "-model", path]),
                   ("cadical", ["cadical", path])]
        results = {}
        failed = False
        for name, argv in solvers:
            runs = []
            for _ in range(args.runs):
                code, text, wall, cpu, rss = measure(argv)
                status = re.findall(r"^s (\w+)", text, re.M)
                problem = None
                if not status or status[-1] != "SATISFIABLE" or code != 10:
                    problem = "no satisfiable answer (exit %d)" % code
                else:
                    problem = check_model(path, text)
                if problem:
                    print("%-8s FAULT: %s" % (name, problem))
                    failed = True
                runs.append((wall, cpu, rss))
            runs.sort(key=lambda r: r[0])
            wall, cpu, rss = runs[len(runs) // 2]
            results[name] = (wall, cpu, max(r[2] for r in runs))
            print("%-8s wall %6.2f s  CPU %6.2f s  peak %7.1f MiB  (median of %d)" % (name, wall, cpu, results[name][2], len(runs)))
        cw, cc, cm = results["cadical"]
        for name in ("default", "best"):
            w, c, m = results[name]
            print("trevium %-7s / cadical: wall %.2f  CPU %.2f  peak memory %.2f" % (name, w / cw, c / cc, m / cm))
        return 1 if failed else 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
