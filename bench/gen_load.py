#!/usr/bin/env python3
"""Writes the loading benchmark: a plain DIMACS formula of random 3-clauses (default 3 million over
300 000 variables) followed by two contradicting unit clauses. Any solver refutes it as soon as it
has read it, so its run time is the time to load the formula.

usage: gen_load.py [--clauses N] [--vars N] [--seed S] OUTPUT.cnf
"""

import argparse
import itertools
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cnf_files import random_3sat, write_cnf  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--clauses", type=int, default=3000000)
    ap.add_argument("--vars", type=int, default=300000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("output")
    args = ap.parse_args()
    with open(args.output, "w") as f:
        rng = random.Random(args.seed)
        # The two units refute the formula once it is read.
        clauses = itertools.chain(random_3sat(rng, args.vars, args.clauses), [(1,), (-1,)])
        write_cnf(f, args.vars, args.clauses + 2, clauses)


if __name__ == "__main__":
    main()
