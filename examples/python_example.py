"""Incremental solving from Python: clauses, assumptions, the core and the model."""

import trevium
from trevium import Solver

with Solver(bootstrap_with=[[1, 2], [-1, 3], [-2, 3]]) as s:
    print("satisfiable:", s.solve())
    print("under -3:", s.solve(assumptions=[-3]), "core:", s.get_core())
    s.add_clause([-3, 4])
    print("with x4:", s.solve(assumptions=[1]), "model:", s.get_model())

print("all models of (x1 or x2):", list(trevium.itersolve([[1, 2]])))
