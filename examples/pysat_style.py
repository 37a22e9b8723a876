"""A script written against PySAT's solver interface, run unchanged: only the import names trevium."""

from trevium import Solver

# Three pigeons in two holes: p(i, j) says pigeon i sits in hole j.
def p(i, j):
    return 2 * i + j + 1

pigeons = [[p(i, 0), p(i, 1)] for i in range(3)]
holes = [[-p(i, j), -p(k, j)] for j in range(2) for i in range(3) for k in range(i + 1, 3)]

with Solver(name="g4", bootstrap_with=pigeons, use_timer=True) as s:
    print("two holes free:", s.solve(), len(s.get_model()))
    s.append_formula(holes)
    print("with the hole constraints:", s.solve(), "core:", s.get_core())
    print("timed:", s.time() >= 0, s.time_accum() >= s.time())

with Solver(name="cadical153", bootstrap_with=[[1, 2], [-1, 3], [-2, 3]]) as s:
    print("propagate -3:", s.propagate(assumptions=[-3]))
    print("propagate 1:", s.propagate(assumptions=[1], phase_saving=2))
    s.set_phases(literals=[-1, 2, 3])
    print("models:", sorted(s.enum_models()))
    print("status after the last model:", s.get_status())

with Solver(bootstrap_with=pigeons + holes, with_proof=True) as s:
    s.conf_budget(1000)
    s.prop_budget(100000)
    s.dec_budget(1000)
    s.clear_interrupt()
    print("limited:", s.solve_limited(expect_interrupt=False), "proof ends with:", s.get_proof()[-1])
    print("sizes:", s.nof_vars(), s.nof_clauses(), "conflicts:", s.accum_stats()["conflicts"] >= 0)
    print("native cardinality:", s.supports_atmost(), s.add_clause([1, 2], no_return=False))
