"""The trevium SAT solver.

Solver(bootstrap_with=clauses, options={"name": value}) solves incrementally under assumptions;
solve(clauses) and itersolve(clauses) are one-shot helpers. Literals are non-zero ints.
"""

from ._trevium import Solver, __version__

__all__ = ["Solver", "solve", "itersolve", "__version__"]


def solve(clauses, options=None):
    """A model of the clauses as a list of signed literals, or the string "UNSAT"."""
    with Solver(bootstrap_with=clauses, options=options) as s:
        return s.get_model() if s.solve() else "UNSAT"


def itersolve(clauses, options=None):
    """Every model of the clauses in turn; each is blocked before the next is sought."""
    with Solver(bootstrap_with=clauses, options=options) as s:
        while s.solve():
            model = s.get_model()
            yield model
            s.add_clause([-lit for lit in model])
