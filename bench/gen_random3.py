#!/usr/bin/env python3
"""Random 3-SAT formulas at a clause ratio, kept when cadical refutes them within a CPU limit.

usage: gen_random3.py OUTDIR [--vars 300,350,400] [--count N] [--ratio 4.26] [--seed S] [--limit SEC] [--jobs J]

Writes N candidates per variable count (uniform clauses of three distinct variables, random
signs), runs cadical on each under the CPU limit, and keeps those it answers UNSAT, marked with
"c expect UNSAT" so that run_bench.py checks trevium's answers against it. The others are removed:
the family is the threshold's refutations that cadical finds in time.
"""

import argparse
import os
import random
import resource
import subprocess
from concurrent.futures import ThreadPoolExecutor


def write(path, rng, n, m):
    with open(path, "w") as f:
        f.write("p cnf %d %d\n" % (n, m))
        for _ in range(m):
            vs = rng.sample(range(1, n + 1), 3)
            f.write(" ".join(str(v if rng.random() < 0.5 else -v) for v in vs) + " 0\n")


def cadical_status(path, limit):
    def cap():
        resource.setrlimit(resource.RLIMIT_CPU, (limit, limit + 1))
    p = subprocess.run(["cadical", "-q", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       preexec_fn=cap, timeout=4 * limit + 30)
    return {10: "SAT", 20: "UNSAT"}.get(p.returncode, "UNKNOWN")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--vars", default="300,350,400")
    ap.add_argument("--count", type=int, default=6)
    ap.add_argument("--ratio", type=float, default=4.26)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--limit", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    paths = []
    for n in (int(x) for x in args.vars.split(",")):
        for i in range(args.count):
            rng = random.Random("%d-%d-%d" % (args.seed, n, i))
            path = os.path.join(args.out, "r3-%d-%.2f-s%d-%02d.cnf" % (n, args.ratio, args.seed, i))
            write(path, rng, n, int(round(args.ratio * n)))
            paths.append(path)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for path, status in zip(paths, pool.map(lambda p: cadical_status(p, args.limit), paths)):
            if status != "UNSAT":
                os.remove(path)
                continue
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write("c expect UNSAT\n" + text)
            print(path)


if __name__ == "__main__":
    main()
