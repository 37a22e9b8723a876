#!/usr/bin/env python3
"""Large-formula benchmark: writes a random 3-SAT formula of millions of clauses, runs trevium and
cadical on it side by side under the same CPU limit, and reports for each the answer, CPU time,
peak memory and memory per clause, with trevium's figures as ratios to cadical's. A satisfiable
answer's model is checked against the formula; a run must end with an answer or, stopped by the
limit, with "s INDETERMINATE": a crash or a kill fails the benchmark (exit status 1).

usage: large_formula.py [--clauses N] [--ratio R] [--seed S] [--cpu-lim SECONDS] [--trevium BIN]
                        [--keep FILE] [--reuse] [--options "-config=best ..."]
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
from cnf_files import check_model, random_3sat, write_cnf  # noqa: E402


def write_formula(path, clauses, nvars, seed):
    with open(path, "w") as f:
        write_cnf(f, nvars, clauses, random_3sat(random.Random(seed), nvars, clauses))


def measure(argv, wall_limit):
    """(exit status or -signal, stdout, CPU seconds, peak resident MiB) of one child process."""
    out = tempfile.TemporaryFile()
    start = time.time()
    p = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT)
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            break
        if time.time() - start > wall_limit:
            p.kill()
        time.sleep(0.05)
    out.seek(0)
    text = out.read().decode(errors="replace")
    code = os.waitstatus_to_exitcode(status)
    return code, text, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--clauses", type=int, default=5000000)
    ap.add_argument("--ratio", type=float, default=4.0, help="clauses per variable")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--cpu-lim", type=int, default=120, help="trevium's -cpu-lim and cadical's -t")
    ap.add_argument("--trevium", default=os.path.join(HERE, "..", "build", "release", "trevium"))
    ap.add_argument("--keep", help="write the formula here instead of a temporary file")
    ap.add_argument("--reuse", action="store_true", help="use the formula --keep names when it is there")
    ap.add_argument("--options", default="", help="more options of trevium's run, for example -config=best")
    args = ap.parse_args()

    nvars = int(args.clauses / args.ratio)
    tmp = tempfile.mkdtemp(prefix="trevium-large-")
    path = args.keep or os.path.join(tmp, "large.cnf")
    try:
        t = time.time()
        if not (args.reuse and args.keep and os.path.exists(path)):
            write_formula(path, args.clauses, nvars, args.seed)
        print("formula: %d clauses over %d variables, %.0f MB of text, written in %.0f s" %
              (args.clauses, nvars, os.path.getsize(path) / 1e6, time.time() - t))
        runs = [("trevium", [args.trevium, "-model", "-cpu-lim=%d" % args.cpu_lim] + args.options.split() + [path])]
        if shutil.which("cadical"):
            runs.append(("cadical", ["cadical", "-t", str(args.cpu_lim), path]))
        results = {}
        failed = False
        for name, argv in runs:
            code, text, cpu, rss = measure(argv, args.cpu_lim * 3 + 120)
            status = re.findall(r"^s (\w+)", text, re.M)
            answer = status[-1] if status else "UNKNOWN" if name != "trevium" and code == 0 else "none"
            problem = None
            if code < 0:
                problem = "killed by signal %d" % -code
            elif answer == "SATISFIABLE":
                problem = check_model(path, text)
            elif answer not in ("UNSATISFIABLE", "INDETERMINATE", "UNKNOWN"):
                problem = "no status line (exit %d)" % code
            results[name] = (cpu, rss)
            print("%-8s %-14s exit %3d  CPU %7.1f s  peak %8.1f MiB  %6.1f bytes per clause%s" %
                  (name, answer, code, cpu, rss, rss * 1048576 / args.clauses, "  FAULT: " + problem if problem else ""))
            if name == "trevium" and problem:
                failed = True
        if "cadical" in results:
            (tc, tm), (cc, cm) = results["trevium"], results["cadical"]
            print("trevium / cadical: CPU %.2f, peak memory %.2f" % (tc / cc if cc else float("inf"), tm / cm))
        return 1 if failed else 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
