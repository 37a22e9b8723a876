"""Judging a DRUP trace with the independent checker (tests/support/drup_check.cc), a program
that shares no code with the solver."""

import subprocess


def check_proof(checker, formula, proof, sat=False, timeout=120, rat=False):
    """(accepted, checker output). 'sat' accepts a trace without the empty clause; every deletion
    must still name a clause the checker holds. 'rat' accepts the RAT lines that define variables
    of the solver's own (factoring)."""
    args = [checker] + (["--no-empty"] if sat else []) + (["--rat"] if rat else []) + [formula, proof]
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    out = p.stdout.decode() + p.stderr.decode()
    return p.returncode == 0 and " ignored 0 " in out, out
