#!/usr/bin/env python3
"""Writes a copy of a DIMACS formula with its variables renamed, its clauses reordered and the
literals of each clause reordered, all by one seed: the same problem under a different search
order, for measuring how much of a difference between builds is luck.

    bench/shuffle.py IN.cnf OUT.cnf --seed 3
"""
import argparse
import bz2
import gzip
import lzma
import random


def open_cnf(path):
    for ext, opener in ((".gz", gzip.open), (".xz", lzma.open), (".bz2", bz2.open)):
        if path.endswith(ext):
            return opener(path, "rt")
    return open(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("formula")
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    nvars, clauses, lits = 0, [], []
    with open_cnf(args.formula) as f:
        for line in f:
            line = line.strip()
            if not line or line[0] in "cp%":
                if line.startswith("p"):
                    nvars = int(line.split()[2])
                continue
            for tok in line.split():
                x = int(tok)
                if x == 0:
                    clauses.append(lits)
                    lits = []
                else:
                    lits.append(x)
                    nvars = max(nvars, abs(x))
    rename = list(range(1, nvars + 1))
    rng.shuffle(rename)
    # Signs flip too, so that the initial phase meets a different first assignment.
    flip = [rng.random() < 0.5 for _ in range(nvars)]
    rng.shuffle(clauses)
    with open(args.out, "w") as out:
        out.write(f"p cnf {nvars} {len(clauses)}\n")
        for c in clauses:
            c = [(rename[abs(x) - 1] if (x > 0) != flip[abs(x) - 1] else -rename[abs(x) - 1]) for x in c]
            rng.shuffle(c)
            out.write(" ".join(map(str, c)) + " 0\n")


if __name__ == "__main__":
    main()
