#!/usr/bin/env python3
"""Checks the answers the structured generators claim by construction ("c expect SAT/UNSAT", and
the fuzzer's expected answers) against brute force or, for formulas beyond it, cadical. A wrong
label makes the benchmark and the fuzzer blame a correct answer.

usage: check_labels.py [--seed S] [--formulas N]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
import shapes  # noqa: E402
from cnf import brute_sat, cnf_text  # noqa: E402


def satisfiable(nvars, clauses, cadical, scratch):
    if nvars <= 20:
        return brute_sat(nvars, clauses)
    path = os.path.join(scratch, "f.cnf")
    with open(path, "w") as f:
        f.write(cnf_text(nvars, clauses))
    code = subprocess.run([cadical, "-q", "-n", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    if code not in (10, 20):
        raise SystemExit("cadical exit status %d" % code)
    return code == 10


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--formulas", type=int, default=1000)
    args = ap.parse_args()
    cadical = shutil.which("cadical")
    if cadical is None:
        raise SystemExit("cadical is needed (Debian package cadical)")
    wrong = 0
    with tempfile.TemporaryDirectory() as scratch:
        for i in range(args.formulas):
            rng = random.Random("%d:%d" % (args.seed, i))
            nvars, clauses, expected = shapes.structured(rng)
            got = satisfiable(nvars, clauses, cadical, scratch)
            if got != expected:
                wrong += 1
                print("formula %d: labelled %s, is %s\n%s" % (i, "SAT" if expected else "UNSAT", "SAT" if got else "UNSAT",
                                                             cnf_text(nvars, clauses)))
        # Small Tseitin formulas on their own: a disconnected regular graph is rare but possible
        # at these sizes, and an even total charge then does not make the formula satisfiable.
        for i in range(args.formulas):
            rng = random.Random("tseitin:%d:%d" % (args.seed, i))
            cnf, expect = shapes.gen_structured.tseitin(rng, 8, 3, rng.randint(0, 1))
            if brute_sat(cnf.nvars, cnf.clauses) != (expect == "SAT"):
                wrong += 1
                print("tseitin formula %d: labelled %s\n%s" % (i, expect, cnf_text(cnf.nvars, cnf.clauses)))
    print("%d structured and %d Tseitin formulas, %d labelled wrongly" % (args.formulas, args.formulas, wrong))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
