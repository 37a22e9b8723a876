"""Formulas for tests, kept apart from the solver: DIMACS text in and out, a model check, a
brute-force decider for small formulas and generators. Shared by the end-to-end and fuzz tests."""

import random


def cnf_text(nvars, clauses, header=True):
    head = "p cnf %d %d\n" % (nvars, len(clauses)) if header else ""
    return head + "".join(" ".join(map(str, c)) + " 0\n" for c in clauses)


def parse_cnf(text):
    nvars, clauses, cur = 0, [], []
    for line in text.split("\n"):
        t = line.split()
        if not t or t[0] == "c":
            continue
        if t[0] == "p":
            nvars = int(t[2])
            continue
        for tok in t:
            v = int(tok)
            if v == 0:
                clauses.append(cur)
                cur = []
            else:
                cur.append(v)
    return nvars, clauses


def brute_sat(nvars, clauses):
    """Satisfiability by evaluating all assignments at once: bit a of a mask is assignment a."""
    n = max([nvars] + [abs(l) for c in clauses for l in c])
    size = 1 << n
    full = (1 << size) - 1
    masks = []
    for v in range(n):
        period = 1 << (v + 1)
        m = ((1 << (1 << v)) - 1) << (1 << v)
        length = period
        while length < size:
            m |= m << length
            length *= 2
        masks.append(m & full)
    sat = full
    for c in clauses:
        cm = 0
        for l in c:
            cm |= masks[l - 1] if l > 0 else full ^ masks[-l - 1]
        sat &= cm
        if sat == 0:
            return False
    return True


def satisfies(model, clauses):
    true = set(model)
    return all(any(l in true for l in c) for c in clauses)


def random_formula(rng, nvars, nclauses):
    clauses = []
    for _ in range(nclauses):
        k = rng.choices([1, 2, 3, 4], weights=[2, 15, 63, 20])[0]
        clauses.append([rng.randint(1, nvars) * rng.choice([1, -1]) for _ in range(k)])
    return clauses


def random_3sat(seed, nvars, ratio):
    rng = random.Random(seed)
    return nvars, [[v * rng.choice([1, -1]) for v in rng.sample(range(1, nvars + 1), 3)]
                   for _ in range(int(nvars * ratio))]


def pigeonhole(pigeons):
    holes = pigeons - 1
    v = lambda p, h: p * holes + h + 1
    clauses = [[v(p, h) for h in range(holes)] for p in range(pigeons)]
    for h in range(holes):
        for a in range(pigeons):
            for b in range(a + 1, pigeons):
                clauses.append([-v(a, h), -v(b, h)])
    return pigeons * holes, clauses

