#!/usr/bin/env python3
"""A lying stand-in for the program, for testing that the fuzzer catches wrong answers: it runs
the real program and then corrupts what it says in one of several ways.

usage: liar.py TREVIUM HOW ARGS...   (HOW: model, unsat, status, exit)
"""

import subprocess
import sys


def main():
    trevium, how, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    p = subprocess.run([trevium] + args, stdin=sys.stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, code = p.stdout.decode(errors="replace"), p.returncode
    if how == "model" and code == 10:  # negate the first literal of the model line
        out = "\n".join(("v " + str(-int(l.split()[1])) + " " + " ".join(l.split()[2:]))
                        if l.startswith("v ") and len(l.split()) > 2 else l for l in out.split("\n"))
    elif how == "unsat" and code == 10:  # claim a satisfiable formula unsatisfiable
        out = out.replace("s SATISFIABLE", "s UNSATISFIABLE")
        code = 20
    elif how == "status" and code in (10, 20):  # lose the status line
        out = "\n".join(l for l in out.split("\n") if not l.startswith("s "))
    elif how == "exit" and code == 20:  # report failure through the exit status
        code = 0
    sys.stdout.write(out)
    sys.stderr.write(p.stderr.decode(errors="replace"))
    return code


if __name__ == "__main__":
    sys.exit(main())
