#!/usr/bin/env python3
"""Random call sequences through the trevium Python module, compared with pycosat.

Each sequence keeps one to three solvers alive and interleaves calls among them: clauses over new
variables and whole formulas, per-solver options, solving with and without assumptions, under
conflict and propagation budgets and after an interrupt, models, cores, status, counts and
statistics; and the module-level solve and itersolve. A model must satisfy every clause added and every assumption, a
core must consist of assumptions that refute the clauses by themselves, and every answer reached
must agree with pycosat's on the same clauses and assumptions.

usage: python_sequences.py [--seed S] [--sequences N] [--module-dir DIR]
"""

import argparse
import random
import sys


def lit(rng, n):
    return rng.randint(1, n) * rng.choice((1, -1))


def pycosat_sat(pycosat, clauses, units=()):
    return pycosat.solve([list(c) for c in clauses] + [[u] for u in units]) != "UNSAT"


class Failure(Exception):
    pass


def expect(cond, log, what):
    if not cond:
        raise Failure(what + "\ncalls:\n" + "\n".join(log))


def check_solve(trevium, pycosat, inst, rng, nv):
    solver, clauses, log = inst
    assumptions = [lit(rng, nv) for _ in range(rng.randint(0, 4))]
    before = solver.accum_stats()
    limit = rng.random()
    limited = limit < 0.25
    if limit < 0.12:
        budget = rng.randint(0, 20)
        log.append("conf_budget(%d)" % budget)
        solver.conf_budget(budget)
    elif limit < 0.2:
        budget = rng.randint(0, 400)
        log.append("prop_budget(%d)" % budget)
        solver.prop_budget(budget)
    elif limited:
        log.append("interrupt()")
        solver.interrupt()
    if limited:
        log.append("solve_limited(assumptions=%s)" % assumptions)
        answer = solver.solve_limited(assumptions=assumptions)
    else:
        log.append("solve(assumptions=%s)" % assumptions)
        answer = solver.solve(assumptions=assumptions)
    after = solver.accum_stats()
    expect(all(after[k] >= before[k] for k in before), log, "statistics went down: %s then %s" % (before, after))
    expect(solver.get_status() == answer, log, "get_status() %r after the answer %r" % (solver.get_status(), answer))
    if answer is None:
        expect(limited, log, "no answer without a budget")
        expect(solver.get_model() is None and solver.get_core() is None, log, "a model or core without an answer")
        return
    if answer is None:
        expect(limited, log, "no answer without a budget")
        return
    expect(answer in (True, False), log, "answer %r is not a truth value" % (answer,))
    want = pycosat_sat(pycosat, clauses, assumptions)
    expect(answer == want, log, "trevium says %s, pycosat %s" % (answer, want))
    if answer:
        model = solver.get_model()
        true = set(model)
        expect(all(any(l in true for l in c) for c in clauses), log, "the model falsifies a clause")
        expect(all(a in true for a in assumptions), log, "the model falsifies an assumption")
        expect(not any(-l in true for l in true), log, "the model holds a literal and its negation")
        return
    core = solver.get_core() or []
    expect(all(c in assumptions for c in core), log, "core %s is no subset of the assumptions" % core)
    expect(not pycosat_sat(pycosat, clauses, core), log, "the core %s is satisfiable with the clauses" % core)


OPTIONS = [("mdm", [1, 2, 3]), ("incremental", [True]), ("asymm", [True]), ("rnd-freq", [0.3]),
           ("rnd-seed", [17, 91648253]), ("phase-saving", [0, 1]), ("ccmin-mode", [0, 1]), ("var-decay", [0.8]),
           ("firstReduceDB", [10, 100])]


def add(inst, c):
    inst[2].append("add_clause(%s)" % c)
    inst[0].add_clause(c)
    inst[1].append(c)


def sequence(trevium, pycosat, seed):
    rng = random.Random(seed)
    insts, nvars = [], []
    for _ in range(rng.randint(1, 3)):
        boot = [[lit(rng, 8) for _ in range(rng.randint(1, 3))] for _ in range(rng.randint(0, 6))]
        options = {name: rng.choice(values) for name, values in OPTIONS if rng.random() < 0.15}
        solver = trevium.Solver(bootstrap_with=boot, options=options) if options else trevium.Solver(bootstrap_with=boot)
        insts.append((solver, [list(c) for c in boot], ["Solver(bootstrap_with=%s, options=%s)" % (boot, options)]))
        nvars.append(rng.randint(3, 30))
    try:
        for _ in range(rng.randint(5, 60)):
            i = rng.randrange(len(insts))
            if rng.random() < 0.03:
                nvars[i] += rng.randint(1, 10)
            r = rng.random()
            if r < 0.03:
                # Random 3-SAT near the threshold at once, for searches of some length.
                block = [[lit(rng, nvars[i]) for _ in range(3)] for _ in range(int(4.2 * nvars[i]))]
                insts[i][2].append("append_formula(%s)" % block)
                insts[i][0].append_formula(block)
                insts[i][1].extend(block)
            elif r < 0.8:
                add(insts[i], [lit(rng, nvars[i]) for _ in range(rng.randint(1, 8 if rng.random() < 0.1 else 4))])
            else:
                check_solve(trevium, pycosat, insts[i], rng, nvars[i])
            solver, clauses, log = insts[i]
            expect(solver.nof_clauses() == len(clauses), log, "nof_clauses() %d, %d added" % (solver.nof_clauses(), len(clauses)))
            named = max([abs(l) for c in clauses for l in c] + [0])
            expect(solver.nof_vars() >= named, log, "nof_vars() %d below the variable %d" % (solver.nof_vars(), named))
        for i, inst in enumerate(insts):
            check_solve(trevium, pycosat, inst, rng, nvars[i])
        # The module-level forms on the first instance's clauses.
        clauses = insts[0][1]
        if clauses and max(abs(l) for c in clauses for l in c) <= 10:
            got = trevium.solve(clauses)
            want = pycosat.solve(clauses)
            expect((got == "UNSAT") == (want == "UNSAT"), insts[0][2], "module solve disagrees with pycosat")
            ours = sum(1 for _ in trevium.itersolve(clauses))
            theirs = sum(1 for _ in pycosat.itersolve(clauses))
            expect(ours == theirs, insts[0][2], "itersolve gives %d models, pycosat %d" % (ours, theirs))
    finally:
        for inst in insts:
            inst[0].delete()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--sequences", type=int, default=200)
    ap.add_argument("--module-dir", help="directory holding the built trevium module")
    args = ap.parse_args()
    if args.module_dir:
        sys.path.insert(0, args.module_dir)
    import pycosat
    import trevium
    failed = 0
    for k in range(args.sequences):
        seed = args.seed * 1000003 + k
        try:
            sequence(trevium, pycosat, seed)
        except Failure as f:
            failed += 1
            print("FAIL sequence seed %d: %s" % (seed, f))
    print("%d Python call sequences, %d failing" % (args.sequences, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
