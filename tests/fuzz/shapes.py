"""Formula shapes for the differential fuzzer. Each generator takes a random.Random and returns
(nvars, clauses, expected) with expected True (SAT), False (UNSAT) or None (unknown by
construction). nvars may exceed the variables the clauses use: those are unused variables."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import gen_structured  # noqa: E402


def lit(rng, n):
    return rng.randint(1, n) * rng.choice((1, -1))


def ksat(rng):
    """Uniform random k-SAT around its threshold or well off it on either side."""
    k = rng.choice((2, 3, 3, 3, 4, 5))
    threshold = {2: 1.0, 3: 4.26, 4: 9.93, 5: 21.1}[k]
    n = rng.randint(k, 18) if rng.random() < 0.5 else rng.randint(20, 120 if k <= 3 else 50)
    ratio = threshold * rng.choice((0.5, 0.9, 1.0, 1.0, 1.1, 1.5))
    clauses = [[v * rng.choice((1, -1)) for v in rng.sample(range(1, n + 1), k)] for _ in range(max(1, int(n * ratio)))]
    return n, clauses, None


def noisy(rng):
    """Small 3-SAT with repeated literals, tautologies, units, repeated and empty clauses."""
    n, clauses, _ = ksat(rng)
    n = min(n, 30)
    clauses = [[l for l in c if abs(l) <= n] or [lit(rng, n)] for c in clauses[: n * 5]]
    for _ in range(rng.randint(1, 8)):
        kind = rng.randrange(7)
        if kind == 0:
            clauses.append([lit(rng, n)])
        elif kind == 1:
            clauses.append(list(rng.choice(clauses)))
        elif kind == 2:
            c = list(rng.choice(clauses)) or [lit(rng, n)]
            clauses.append(c + [rng.choice(c)] * rng.randint(1, 3))
        elif kind == 3:
            l = lit(rng, n)
            clauses.append([l, lit(rng, n), -l])
        elif kind == 4:
            clauses.append([lit(rng, n) for _ in range(rng.randint(2, 7))])
        elif kind == 5 and rng.random() < 0.2:
            clauses.append([])
        else:
            clauses.append([lit(rng, n), lit(rng, n)])
    rng.shuffle(clauses)
    return n, clauses, None


def unused(rng):
    """A random formula over a few variables of a much larger declared range."""
    n, clauses, _ = ksat(rng)
    extra = rng.choice((1, 5, 100, 1000))
    scatter = rng.random() < 0.5
    if scatter:  # used variables spread over the whole range
        perm = rng.sample(range(1, n + extra + 1), n)
        clauses = [[perm[abs(l) - 1] * (1 if l > 0 else -1) for l in c] for c in clauses]
    return n + extra, clauses, None


def long_clauses(rng):
    """Clauses of tens to hundreds of literals among short ones."""
    n = rng.randint(10, 200)
    clauses = []
    for _ in range(rng.randint(n, 4 * n)):
        k = rng.choice((2, 3, 3, 3)) if rng.random() < 0.8 else rng.randint(10, min(n, 300))
        clauses.append([v * rng.choice((1, -1)) for v in rng.sample(range(1, n + 1), min(k, n))])
    return n, clauses, None


def at_most(lits, k, fresh, clauses):
    """Sequential counter: at most k of lits are true. fresh() gives a new variable."""
    n = len(lits)
    if k >= n:
        return
    if k == 0:
        clauses.extend([-x] for x in lits)
        return
    s = [[fresh() for _ in range(k)] for _ in range(n - 1)]
    clauses.append([-lits[0], s[0][0]])
    clauses.extend([-s[0][j]] for j in range(1, k))
    for i in range(1, n - 1):
        clauses.append([-lits[i], s[i][0]])
        clauses.append([-s[i - 1][0], s[i][0]])
        for j in range(1, k):
            clauses.append([-lits[i], -s[i - 1][j - 1], s[i][j]])
            clauses.append([-s[i - 1][j], s[i][j]])
        clauses.append([-lits[i], -s[i - 1][k - 1]])
    clauses.append([-lits[n - 1], -s[n - 2][k - 1]])


def cardinality(rng):
    """At least a and at most b of n inputs true, both as sequential counters; SAT iff a <= b.
    Extra short clauses over the inputs leave the answer to the oracle."""
    n = rng.randint(2, 14)
    a, b = rng.randint(0, n), rng.randint(0, n)
    nv = [n]

    def fresh():
        nv[0] += 1
        return nv[0]

    xs = list(range(1, n + 1))
    rng.shuffle(xs)
    clauses = []
    at_most(xs, b, fresh, clauses)
    at_most([-x for x in xs], n - a, fresh, clauses)
    expected = a <= b
    for _ in range(rng.choice((0, 0, 1, 3))):
        clauses.append([lit(rng, n) for _ in range(rng.randint(1, 3))])
        expected = None
    rng.shuffle(clauses)
    return nv[0], clauses, expected


def eliminable(rng):
    """Formulas that preprocessing removes completely: implication trees and pure literals, so
    that the search sees no clause and the model comes from extension alone."""
    n = rng.randint(2, 60)
    clauses = []
    for v in range(2, n + 1):
        parent = rng.randint(1, v - 1)
        clauses.append([-v * rng.choice((1, -1)), parent * rng.choice((1, -1))])
    for _ in range(rng.randint(0, n // 3)):
        clauses.append([v for v in rng.sample(range(1, n + 1), min(n, rng.randint(2, 4)))])  # pure positive
    if rng.random() < 0.3:
        clauses.append([rng.randint(1, n)])
    rng.shuffle(clauses)
    return n, clauses, None


def structured(rng):
    """Small parity, pigeonhole, Tseitin, adder and multiplier miters and counters."""
    choices = [
        ("parity-chain", lambda: (rng.randint(3, 12),)),
        ("parity-system", lambda: (rng.randint(6, 30), 3, rng.randint(0, 3))),
        ("pigeonhole", lambda: (lambda h: (h, h + rng.choice((0, 1))))(rng.randint(2, 5))),
        ("tseitin", lambda: (rng.choice((6, 8, 10)), 3, rng.randint(0, 1))),
        ("adder", lambda: (rng.randint(2, 8), rng.randint(0, 1))),
        ("multiplier", lambda: (rng.randint(2, 3), rng.randint(0, 1))),
        ("counter", lambda: (lambda b: (b, rng.randint(1, (1 << b) + 1)))(rng.randint(1, 3))),
    ]
    gen, args = rng.choice(choices)
    cnf, expect = gen_structured.GENERATORS[gen](rng, *args())
    return cnf.nvars, cnf.clauses, expect == "SAT"


def trivial(rng):
    """Edge inputs: no clauses, only the empty clause, one unit, a unit and its negation."""
    n = rng.randint(0, 3)
    m = max(n, 1)
    return rng.choice([
        (n, [], True),
        (n, [[]], False),
        (m, [[m]], True),
        (m, [[m], [-m]], False),
        (m, [[m, -m]], True),
    ])


# The problem line as a reader must take it: "p cnf" and two counts, or "p inccnf" alone, all on
# one line.
WELL_FORMED_PROBLEM_LINE = re.compile(r"p (cnf[ \t\v\f\r]+\d+[ \t\v\f\r]+\d+|inccnf)[ \t\v\f\r]*\n")


def blanks(rng):
    """White space that does not end a line."""
    return "".join(rng.choice((" ", " ", "\t", "\v", "\f", "\r")) for _ in range(rng.randint(1, 3)))


def problem_line(rng, nvars, clauses, cube_file=False):
    """A problem line other than the plain one, to stand before the clauses of a formula (or of a
    cube file): (kind, text). Malformed kinds: a count missing, one too many, a negative one, the
    counts split onto the next line, a count after "p inccnf". Well-formed kinds: other blanks
    and leading zeros. A split count starts the next line, so that the literals of the first
    clause follow it there: a reader that takes counts from later lines then meets a third
    token, as it does for a missing count before a clause that is not a positive unit."""
    if cube_file:
        return rng.choice([("inccnf count", "p inccnf %d\n" % rng.randint(0, nvars + 2)),
                           ("inccnf blanks", "p inccnf" + blanks(rng) + "\n")])
    v, c = nvars, len(clauses)
    extra = rng.choice(("0", str(c), str(lit(rng, max(v, 1))), "c a comment"))
    kinds = [
        ("extra count", "p cnf %d %d %s\n" % (v, c, extra)),
        ("negative count", rng.choice(("p cnf -%d %d\n" % (v, c), "p cnf %d -%d\n" % (v, c), "p cnf -1 -1\n"))),
        ("split counts", rng.choice(("p cnf %d\n%d " % (v, c), "p cnf\n%d %d " % (v, c)))),
        ("blanks", "p cnf%s%d%s%d%s\n" % (blanks(rng), v, blanks(rng), c, rng.choice(("", blanks(rng))))),
        ("leading zeros", "p cnf 0%d 00%d\n" % (v, c)),
    ]
    first = clauses[0] if clauses else []
    if first:
        kinds.append(("missing count", "p cnf %d\n" % v))
    if len(first) > 1 or (first and first[0] < 0):
        kinds.append(("missing counts", "p cnf\n"))
    return rng.choice(kinds)


SHAPES = {
    "ksat": (ksat, 6),
    "noisy": (noisy, 4),
    "unused": (unused, 1),
    "long": (long_clauses, 1),
    "cardinality": (cardinality, 2),
    "eliminable": (eliminable, 2),
    "structured": (structured, 4),
    "trivial": (trivial, 1),
}


def generate(rng):
    names = list(SHAPES)
    name = rng.choices(names, weights=[SHAPES[k][1] for k in names])[0]
    nvars, clauses, expected = SHAPES[name][0](rng)
    return name, nvars, clauses, expected
