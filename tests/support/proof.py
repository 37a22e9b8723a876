"""Judging a DRUP trace with the independent checker (tests/support/drup_check.cc), a program
that shares no code with the solver."""

import subprocess


def check_proof(checker, formula, proof, sat=False, timeout=120):
    """(accepted, checker output). 'sat' accepts a trace without the empty clause; every deletion
    must still name a clause the checker holds."""
    args = [checker] + (["--no-empty"] if sat else []) + [formula, proof]
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    out = p.stdout.decode() + p.stderr.decode()
    return p.returncode == 0 and " ignored 0 " in out, out
