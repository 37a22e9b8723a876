#!/usr/bin/env python3
"""Writes the loading benchmark: a plain DIMACS formula of random 3-clauses (default 3 million over
300 000 variables) followed by two contradicting unit clauses. Any solver refutes it as soon as it
has read it, so its run time is the time to load the formula.

usage: gen_load.py [--clauses N] [--vars N] [--seed S] OUTPUT.cnf
"""

import argparse
import random


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--clauses", type=int, default=3000000)
    ap.add_argument("--vars", type=int, default=300000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("output")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    n = args.vars
    with open(args.output, "w") as f:
        f.write("p cnf %d %d\n" % (n, args.clauses + 2))
        chunk = []
        for i in range(args.clauses):
            a, b, c = rng.sample(range(1, n + 1), 3)
            bits = rng.getrandbits(3)
            chunk.append("%d %d %d 0\n" % (-a if bits & 1 else a, -b if bits & 2 else b, -c if bits & 4 else c))
            if len(chunk) == 100000:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))
        f.write("1 0\n-1 0\n")


if __name__ == "__main__":
    main()
