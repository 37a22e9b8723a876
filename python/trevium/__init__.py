"""The trevium SAT solver.

Solver(name=None, bootstrap_with=clauses, options={"name": value}) solves incrementally under
assumptions, with the calls PySAT's solvers have (name='best' chooses the fastest configuration);
solve(clauses) and itersolve(clauses) are one-shot helpers. Literals are non-zero ints.
"""

from . import _trevium
from ._trevium import __version__

__all__ = ["Solver", "solve", "itersolve", "__version__"]


class Solver(_trevium.Solver):
    __doc__ = _trevium.Solver.__doc__

    def enum_models(self, assumptions=[]):
        """Every model under the assumptions in turn, as get_model() gives them. Each is blocked by a
        clause added to the solver before the next is sought, so the clauses stay; the enumeration
        ends when no model is left or a call is interrupted."""
        while self.solve(assumptions=assumptions):
            model = self.get_model()
            yield model
            self.add_clause([-lit for lit in model])


def solve(clauses, options=None):
    """A model of the clauses as a list of signed literals, or the string "UNSAT"."""
    with Solver(bootstrap_with=clauses, options=options) as s:
        return s.get_model() if s.solve() else "UNSAT"


def itersolve(clauses, options=None):
    """Every model of the clauses in turn; each is blocked before the next is sought."""
    with Solver(bootstrap_with=clauses, options=options) as s:
        yield from s.enum_models()
