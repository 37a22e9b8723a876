"""The Python module, judged against pycosat as an independent oracle."""

import random
import threading
import time

import pycosat
import pytest

import trevium
from trevium import Solver


def random_3sat(rng, nvars, ratio):
    return [[rng.choice((1, -1)) * v for v in rng.sample(range(1, nvars + 1), 3)]
            for _ in range(round(ratio * nvars))]


def satisfies(model, clauses):
    true = set(model)
    return all(any(lit in true for lit in c) for c in clauses)


def pigeon_hole(holes):
    p = lambda i, j: i * holes + j + 1
    clauses = [[p(i, j) for j in range(holes)] for i in range(holes + 1)]
    for j in range(holes):
        for i in range(holes + 1):
            clauses += [[-p(i, j), -p(k, j)] for k in range(i + 1, holes + 1)]
    return clauses


def test_usage_from_the_documentation():
    with Solver(bootstrap_with=[[1, 2], [-1, 2]]) as s:
        s.add_clause([-2, 3])
        s.append_formula([[4, 5]])
        assert s.solve(assumptions=[-3]) is False
        assert s.get_core() == [-3]
        assert s.solve() is True
        model = s.get_model()
        assert [abs(lit) for lit in model] == [1, 2, 3, 4, 5]
        assert satisfies(model, [[1, 2], [-1, 2], [-2, 3], [4, 5]])
        assert (s.nof_vars(), s.nof_clauses()) == (5, 4)
        stats = s.accum_stats()
        assert set(stats) >= {"conflicts", "decisions", "propagations", "restarts"}


@pytest.mark.parametrize("threads", [1, 3])
@pytest.mark.parametrize("seed", range(6))
def test_incremental_calls_agree_with_pycosat(seed, threads):
    rng = random.Random(seed)
    nvars = 30
    clauses = []
    refuted = False
    last_model = None  # the last satisfiable call's model and the clauses it answered for
    # Formulas this small are solved before thread 0 would call the others in: all start at once.
    with Solver(options={"mdm": seed % 3, "threads": threads, "threads-delay": 0}) as s:
        for call in range(40):
            if rng.random() < 0.3:
                nvars += 1
            for _ in range(rng.randint(1, 6)):
                c = [rng.choice((1, -1)) * rng.randint(1, nvars) for _ in range(3)]
                clauses.append(c)
                s.add_clause(c)
            if last_model is not None:
                # Clauses added since do not change the model of the call that found it.
                assert s.get_model() == last_model[0]
            assumptions = [rng.choice((1, -1)) * rng.randint(1, nvars + 1) for _ in range(rng.randint(0, 4))]
            budget = rng.random() < 0.2
            if budget:
                s.conf_budget(rng.randint(0, 3))
            answer = s.solve_limited(assumptions=assumptions)
            last_model = None
            if answer is None:
                assert budget, f"call {call}: no budget, yet no answer"
                assert s.get_model() is None and s.get_core() is None
                continue
            expected = pycosat.solve(clauses + [[a] for a in assumptions]) != "UNSAT"
            assert answer == expected, f"call {call}"
            if answer:
                assert not refuted
                model = s.get_model()
                assert satisfies(model, clauses + [[a] for a in assumptions])
                assert s.get_core() is None
                last_model = (model, len(clauses))
            else:
                core = s.get_core()
                assert set(core) <= set(assumptions)
                assert pycosat.solve(clauses + [[a] for a in core]) == "UNSAT"
                refuted |= not assumptions
                assert s.get_model() is None


# The two call sequences that once gave wrong answers to a library caller.
def test_refuted_formula_blames_no_assumption():
    with Solver(bootstrap_with=[[1, 2]]) as s:
        assert s.solve(assumptions=[-1, -2]) is False
        assert sorted(s.get_core()) == [-2, -1]
        s.append_formula([[-1], [-2]])
        assert s.solve() is False
        assert s.get_core() == []
        assert s.get_model() is None


def test_simplified_variables_stay_usable():
    with Solver(bootstrap_with=[[1, 2], [-1, 3], [-2, 3]]) as s:
        assert s.solve(assumptions=[1, -1]) is False
        assert s.solve(assumptions=[1, -3]) is False
        assert sorted(s.get_core()) == [-3, 1]
        s.append_formula([[-3, 2], [-2, -1]])
        assert s.solve() is True
        assert s.get_model() == [-1, 2, 3]


def test_two_solvers_keep_their_own_options():
    clauses = random_3sat(random.Random(5), 120, 4.26)

    def conflicts(options):
        with Solver(bootstrap_with=clauses, options=options) as s:
            s.solve()
            return s.accum_stats()["conflicts"]

    plain = conflicts(None)
    other = Solver(bootstrap_with=clauses, options={"var-decay": 0.95, "phase-saving": 0})
    best = Solver(bootstrap_with=clauses, options={"config": "best"})
    assert conflicts(None) == plain
    other.solve()
    best.solve()
    assert other.accum_stats()["conflicts"] != plain
    assert best.accum_stats()["conflicts"] != plain
    other.delete()
    best.delete()


@pytest.mark.parametrize("seed", range(4))
def test_module_level_solve_and_itersolve_agree_with_pycosat(seed):
    rng = random.Random(100 + seed)
    clauses = random_3sat(rng, 12, 3.0 + seed * 0.6)
    model = trevium.solve(clauses)
    expected = pycosat.solve(clauses)
    assert (model == "UNSAT") == (expected == "UNSAT")
    if model != "UNSAT":
        assert satisfies(model, clauses)
    models = list(trevium.itersolve(clauses))
    assert len(models) == len(list(pycosat.itersolve(clauses)))
    assert len({tuple(m) for m in models}) == len(models)
    assert all(satisfies(m, clauses) for m in models)


@pytest.mark.parametrize("threads", [1, 4])
def test_interrupt_from_another_thread_while_the_gil_is_released(threads):
    with Solver(bootstrap_with=pigeon_hole(11), options={"threads": threads}) as s:
        # The timer can only run while the solving call has released the interpreter.
        timer = threading.Timer(0.2, s.interrupt)
        timer.start()
        start = time.monotonic()
        assert s.solve_limited(expect_interrupt=True) is None
        timer.join()
        assert time.monotonic() - start < 20
        assert s.get_status() is None
        assert s.solve(assumptions=[1, 12]) is False


def test_conflict_budget_holds_for_one_call():
    with Solver(bootstrap_with=pigeon_hole(7)) as s:
        s.conf_budget(5)
        assert s.solve_limited() is None
        assert s.accum_stats()["conflicts"] >= 5
        assert s.solve_limited() is False


@pytest.mark.parametrize("clause, error", [
    ([1, 0], ValueError),
    ([1, "2"], TypeError),
    ([1.5], TypeError),
    ([True], TypeError),
    ([2 ** 40], ValueError),
])
def test_bad_literals_raise(clause, error):
    with Solver() as s:
        with pytest.raises(error):
            s.add_clause(clause)
        with pytest.raises(error):
            s.solve(assumptions=clause)


def test_bad_options_raise():
    for options in ({"no-such-option": 1}, {"K": 2}, {"mdm": "many"}):
        with pytest.raises(ValueError):
            Solver(options=options)
    Solver(options={"mdm": 3, "mcv": False, "var-decay": 0.9}).delete()


def test_closed_solver_raises():
    s = Solver(bootstrap_with=[[1]])
    s.delete()
    for call in (lambda: s.solve(), lambda: s.add_clause([1]), lambda: s.get_model(), lambda: s.nof_vars()):
        with pytest.raises(RuntimeError, match="closed"):
            call()
    with Solver() as t:
        pass
    with pytest.raises(RuntimeError):
        t.solve()


def test_proof_covers_one_call(tmp_path):
    proof = tmp_path / "php.drup"
    with Solver(bootstrap_with=pigeon_hole(4), options={"certified-output": str(proof)}) as s:
        assert s.solve() is False
        with pytest.raises(RuntimeError, match="proof covers one solving call"):
            s.solve()
    # The trace ends with the empty clause of the refutation.
    assert proof.read_text().splitlines()[-1] == "0"
