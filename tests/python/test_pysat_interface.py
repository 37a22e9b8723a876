"""The calls PySAT's solvers have, judged against pycosat, brute force and the proof checker."""

import itertools
import os
import random
import signal
import sys
import threading

import pycosat
import pytest

from trevium import Solver

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.dirname(__file__))
from proof import check_proof  # noqa: E402
from test_trevium import pigeon_hole, random_3sat  # noqa: E402


def conflicts(**kwargs):
    clauses = random_3sat(random.Random(5), 120, 4.26)
    with Solver(bootstrap_with=clauses, **kwargs) as s:
        s.solve()
        return s.accum_stats()["conflicts"]


def test_name_chooses_the_configuration():
    default, best = conflicts(), conflicts(options={"config": "best"})
    assert default != best
    cases = [({"name": "best"}, best), ({"name": "default"}, default), ({"name": "g3"}, default),
             ({"name": "cadical153"}, default), ({"name": None}, default),
             ({"name": "best", "options": {"config": "default"}}, default)]
    for kwargs, expected in cases:
        assert conflicts(**kwargs) == expected, kwargs
    # PySAT's first parameter is the name.
    with Solver("m22", [[1], [-1, 2]]) as s:
        assert s.solve() is True and s.get_model() == [1, 2]
    with pytest.raises(TypeError):
        Solver([[1, 2]])


SOLVING_CALLS = {
    "solve": lambda s: s.solve(),
    "solve_limited": lambda s: s.solve_limited(expect_interrupt=True),
    "enum_models": lambda s: next(s.enum_models(), None),
}


@pytest.mark.parametrize("call", sorted(SOLVING_CALLS))
def test_interrupted_calls_answer_none(call):
    with Solver(bootstrap_with=pigeon_hole(11)) as s:
        timer = threading.Timer(0.2, s.interrupt)
        timer.start()
        assert SOLVING_CALLS[call](s) is None
        timer.join()
        assert s.get_status() is None and s.get_model() is None and s.get_core() is None
        # Given between calls, it stops the next one; withdrawn, it stops none.
        s.interrupt()
        assert s.solve(assumptions=[1, 12]) is None
        s.interrupt()
        s.clear_interrupt()
        assert s.solve(assumptions=[1, 12]) is False


class Alarm(Exception):
    pass


def raise_alarm(signum, frame):
    raise Alarm()


@pytest.mark.parametrize("call", sorted(SOLVING_CALLS))
@pytest.mark.parametrize("handler, raised", [(signal.default_int_handler, KeyboardInterrupt), (raise_alarm, Alarm)])
def test_a_signal_stops_the_search_with_its_handlers_exception(call, handler, raised):
    previous = signal.signal(signal.SIGINT, handler)
    try:
        with Solver(bootstrap_with=pigeon_hole(11)) as s:
            # Far more conflicts than the search makes before the signal: an exception raised
            # only once the budget ran out would come too late.
            budget = 1000000
            s.conf_budget(budget)
            timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
            timer.start()
            with pytest.raises(raised):
                SOLVING_CALLS[call](s)
            timer.join()
            assert s.accum_stats()["conflicts"] < budget
            assert s.get_status() is None
            assert s.solve(assumptions=[1, 12]) is False, "the solver stays usable"
    finally:
        signal.signal(signal.SIGINT, previous)


def test_a_handler_that_returns_raises_nothing():
    seen = []
    with Solver(bootstrap_with=pigeon_hole(11)) as s:
        def note(signum, frame):
            seen.append(signum)
            s.interrupt()
        previous = signal.signal(signal.SIGINT, note)
        try:
            timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
            timer.start()
            assert s.solve() is None
            timer.join()
        finally:
            signal.signal(signal.SIGINT, previous)
    assert seen == [signal.SIGINT], "the handler ran during the search"


@pytest.mark.parametrize("seed", range(8))
def test_enum_models_is_pycosats_itersolve(seed):
    rng = random.Random(seed)
    clauses = random_3sat(rng, 10, 2.0 + 0.4 * seed)
    clauses.append([10, -10])  # every variable is named
    assumptions = [rng.choice((1, -1)) * rng.randint(1, 10) for _ in range(seed % 3)]
    expected = {tuple(m) for m in pycosat.itersolve(clauses + [[a] for a in assumptions])}
    with Solver(bootstrap_with=clauses) as s:
        models = list(s.enum_models(assumptions=assumptions))
    assert len(models) == len({tuple(m) for m in models})
    assert {tuple(m) for m in models} == expected


def closure(clauses, assumptions):
    """Unit propagation of the assumptions in turn: (status, assigned literals)."""
    value, out = {}, []
    for a in assumptions:
        if value.get(abs(a)) == (a < 0):
            return False, out
        if abs(a) in value:
            continue
        value[abs(a)] = a > 0
        out.append(a)
        changed = True
        while changed:
            changed = False
            for c in clauses:
                if any(value.get(abs(l)) == (l > 0) for l in c):
                    continue
                free = [l for l in c if abs(l) not in value]
                if not free:
                    return False, out
                if len(free) == 1:
                    value[abs(free[0])] = free[0] > 0
                    out.append(free[0])
                    changed = True
    return True, out


@pytest.mark.parametrize("seed", range(10))
def test_propagate_is_unit_propagation(seed):
    rng = random.Random(seed)
    clauses = random_3sat(rng, 12, 3.0)
    with Solver(bootstrap_with=clauses) as s:
        for _ in range(5):
            assumptions = [rng.choice((1, -1)) * rng.randint(1, 12) for _ in range(rng.randint(1, 4))]
            status, implied = s.propagate(assumptions=assumptions)
            want, expected = closure(clauses, assumptions)
            assert status == want
            if status:
                assert sorted(implied) == sorted(expected)
        s.solve()
        # Learnt clauses may imply more; nothing the formula does not.
        for _ in range(5):
            assumptions = [rng.choice((1, -1)) * rng.randint(1, 12) for _ in range(rng.randint(1, 4))]
            status, implied = s.propagate(assumptions=assumptions)
            units = [[a] for a in assumptions]
            if not status:
                assert pycosat.solve(clauses + units) == "UNSAT"
            else:
                for lit in implied:
                    assert pycosat.solve(clauses + units + [[-lit]]) == "UNSAT"


def test_phase_saving_of_propagate_and_set_phases():
    # Limited saving keeps the phases of a level's implied literals, not of its decision.
    for saving, value in ((0, -3), (1, -3), (2, 3)):
        with Solver(bootstrap_with=[[1, 2]], options={"elim": 0}) as s:
            assert s.propagate(assumptions=[3], phase_saving=saving) == (True, [3])
            assert s.solve() is True and s.get_model()[2] == value, saving
    with Solver(bootstrap_with=[[1, 2, 3, 4, 5]], options={"elim": 0}) as s:
        s.set_phases(literals=[-1, 2, -3, 4, -5])
        assert s.solve() is True and s.get_model() == [-1, 2, -3, 4, -5]
    with pytest.raises(ValueError):
        Solver().propagate(assumptions=[1], phase_saving=3)


def test_proof_of_the_unsatisfiable_answer(tmp_path):
    checker = os.environ.get("TREVIUM_DRUP_CHECK")
    if not checker:
        pytest.skip("TREVIUM_DRUP_CHECK names the proof checker")
    clauses = pigeon_hole(5)
    with Solver(bootstrap_with=clauses, with_proof=True) as s:
        assert s.get_proof() is None
        assert s.solve() is False
        lines = s.get_proof()
        with pytest.raises(RuntimeError, match="proof covers one solving call"):
            s.solve()
    assert lines[-1] == "0" and all(not line.endswith("\n") for line in lines)
    formula, proof = tmp_path / "php.cnf", tmp_path / "php.drat"
    formula.write_text("p cnf 30 %d\n" % len(clauses) + "".join(" ".join(map(str, c)) + " 0\n" for c in clauses))
    proof.write_text("\n".join(lines) + "\n")
    accepted, out = check_proof(checker, str(formula), str(proof))
    assert accepted, out
    with Solver(bootstrap_with=[[1, 2]], with_proof=True) as s:
        assert s.solve() is True and s.get_proof() is None
    with Solver(bootstrap_with=clauses) as s:
        assert s.solve() is False and s.get_proof() is None


def test_timer_budgets_and_returns():
    with Solver(bootstrap_with=pigeon_hole(7), use_timer=True) as s:
        assert s.time() == 0.0 and s.time_accum() == 0.0
        s.dec_budget(30)
        assert s.solve_limited() is None
        first = s.time()
        decisions = s.accum_stats()["decisions"]
        assert decisions >= 30
        assert s.solve_limited() is False, "the budget holds for one call"
        assert s.accum_stats()["decisions"] > decisions + 30
        assert first > 0 and s.time() > 0
        assert s.time_accum() == pytest.approx(first + s.time())
    with Solver(bootstrap_with=pigeon_hole(5)) as s:
        s.solve()
        assert s.time() == 0.0 and s.time_accum() == 0.0, "measured only with use_timer"
    with Solver() as s:
        assert s.add_clause([1, 2]) is None
        assert s.add_clause([-1], no_return=False) is True
        assert s.append_formula([[3], [-3, 4]]) is None
        assert s.append_formula([[-2]], no_return=False) is False
        assert s.add_clause([5], no_return=False) is False
        assert s.supports_atmost() is False


def xor_clauses(lits, value):
    """The XOR written out as clauses over its own variables (distinct ones)."""
    out = []
    for signs in itertools.product((1, -1), repeat=len(lits)):
        # The clause forbids the assignment falsifying each of its literals.
        clause = [s * l for s, l in zip(signs, lits)]
        parity = sum(1 for l in clause if l < 0) % 2
        if parity != value:
            out.append(clause)
    return out


@pytest.mark.parametrize("seed", range(8))
@pytest.mark.parametrize("options", [None, {"xor": 1}])
def test_xor_constraints_count_like_their_clauses(seed, options):
    rng = random.Random(seed)
    nvars = 11
    clauses = random_3sat(rng, nvars, 0.8) + [[nvars, -nvars]]
    expanded = list(clauses)
    with Solver(bootstrap_with=clauses, options=options) as s:
        for _ in range(rng.randint(1, 3)):
            lits = [rng.choice((1, -1)) * v for v in rng.sample(range(1, nvars + 1), rng.randint(2, 9))]
            value = rng.random() < 0.5
            assert s.add_xor_clause(lits, value=value, no_return=False) in (True, False)
            # A negated literal flips the parity of the constraint over the variables.
            rhs = value ^ (sum(1 for l in lits if l < 0) % 2 == 1)
            expanded += xor_clauses([abs(l) for l in lits], rhs)
        assert s.nof_vars() == nvars
        models = {tuple(m) for m in s.enum_models()}
    assert models == {tuple(m) for m in pycosat.itersolve(expanded)}


@pytest.mark.parametrize("lits, error", [
    ([1, 0], ValueError),
    ([2 ** 63], ValueError),
    ([-2 ** 70], ValueError),
    ([2 ** 64], ValueError),
    ([2 ** 30], ValueError),
    ([True], TypeError),
    ([False], TypeError),
    ([1.0], TypeError),
])
def test_literals_beyond_the_range_raise_value_error(lits, error):
    with Solver() as s:
        for call in (s.add_clause, s.add_xor_clause, s.set_phases, lambda x: s.solve(assumptions=x),
                     lambda x: s.solve_limited(assumptions=x), lambda x: s.propagate(assumptions=x)):
            with pytest.raises(error):
                call(lits)


def test_every_method_has_a_docstring():
    public = [n for n in dir(Solver) if not n.startswith("_") or n in ("__enter__", "__exit__")]
    assert len(public) >= 25
    for name in public:
        # The binding writes each signature first; the text must say more.
        lines = (getattr(Solver, name).__doc__ or "").strip().splitlines()
        assert [l for l in lines if l.strip() and not l.startswith(name + "(")], name
    assert "name" in Solver.__doc__ and "with_proof" in Solver.__doc__
