#!/usr/bin/env python3
"""Writes seeded structured benchmark formulas in DIMACS, one directory per family, so that
run_bench.py reports each family on its own line. Every formula whose answer is known by
construction carries a comment line "c expect SAT" or "c expect UNSAT"; run_bench.py marks an
answer that contradicts it as DISAGREE.

Families (the size parameters of each formula are in its file name):
  parity      two chain encodings of one XOR over n variables, in different variable orders
              and of opposite parity (UNSAT), and random sparse XOR systems with a planted
              solution (SAT)
  pigeonhole  n+1 pigeons in n holes (UNSAT), n pigeons in n holes (SAT)
  tseitin     Tseitin parity formulas on random d-regular graphs: odd total charge (UNSAT),
              even total charge (SAT)
  adder       miters of a ripple-carry adder against a generate/propagate adder: equivalent
              (UNSAT), or with one gate changed (SAT)
  multiplier  miters of an array multiplier of a*b against one of b*a (UNSAT), or with one
              partial product changed (SAT)
  factoring   an array multiplier of two n/2-bit factors, both above 1, whose product is an n-bit
              prime (UNSAT) or a product of two n/2-bit primes (SAT)
  counter     bounded model checking of an n-bit counter with an enable input: can it reach
              all ones within k steps? (SAT for k >= 2^n - 1, UNSAT below)
  atmostk     pigeons in holes with at most k per hole (k = 1, 2, 3), by one clause per k + 1
              pigeons or by a sequential counter: UNSAT above k * holes pigeons, SAT otherwise
  multiplier-arch  miters of an array multiplier against a carry-save tree multiplier (UNSAT),
              or with one partial product of the tree changed (SAT)
  factoring   a * b = N for n-bit a, b > 1: N a product of two n-bit primes (SAT) or a prime
              (UNSAT)

usage: gen_structured.py [--seed S] [--families a,b,...] [--scale small|default] OUTDIR
       gen_structured.py --one FAMILY:ARG,ARG,... [--seed S] OUTPUT.cnf
With --one, FAMILY is one of parity-chain, parity-system, pigeonhole, tseitin, adder,
multiplier, counter, pigeonhole-k, multiplier-arch and the arguments are those of its generator
below (for example --one parity-chain:60, --one multiplier:8,1 for a buggy 8-bit multiplier miter,
--one factoring:34 for a 34-bit prime or --one pigeonhole-k:6,13,2 for 13 pigeons in 6 holes, at
most two per hole).
"""

import argparse
import itertools
import os
import random
import sys


class Cnf:
    """A clause list with fresh variables and Tseitin gate encodings."""

    def __init__(self):
        self.nvars = 0
        self.clauses = []
        self.comments = []

    def var(self):
        self.nvars += 1
        return self.nvars

    def add(self, *lits):
        self.clauses.append(list(lits))

    def and2(self, a, b):
        o = self.var()
        self.add(-o, a)
        self.add(-o, b)
        self.add(o, -a, -b)
        return o

    def or2(self, a, b):
        return -self.and2(-a, -b)

    def xor2(self, a, b):
        o = self.var()
        self.add(-o, a, b)
        self.add(-o, -a, -b)
        self.add(o, -a, b)
        self.add(o, a, -b)
        return o

    def xor_clauses(self, lits, parity):
        """Direct encoding of XOR(lits) = parity: every assignment of the wrong parity is cut."""
        k = len(lits)
        for bits in range(1 << k):
            # The clause excludes the assignment where lit i is true iff bit i is set.
            if bin(bits).count("1") % 2 != parity:
                self.add(*[-l if bits >> i & 1 else l for i, l in enumerate(lits)])

    def write(self, path, expect=None):
        with open(path, "w") as f:
            for c in self.comments:
                f.write("c %s\n" % c)
            if expect:
                f.write("c expect %s\n" % expect)
            f.write("p cnf %d %d\n" % (self.nvars, len(self.clauses)))
            f.write("".join(" ".join(map(str, c)) + " 0\n" for c in self.clauses))


def xor_chain(cnf, lits, parity):
    """XOR(lits) = parity as a chain of three-variable XORs through fresh variables."""
    acc = lits[0]
    for l in lits[1:-1]:
        acc = cnf.xor2(acc, l)
    cnf.xor_clauses([acc, lits[-1]], parity)


def parity_chain(rng, n):
    """Two chains over the same n variables in two random orders, of parities 0 and 1: UNSAT."""
    cnf = Cnf()
    xs = [cnf.var() for _ in range(n)]
    for parity in (0, 1):
        order = xs[:]
        rng.shuffle(order)
        xor_chain(cnf, order, parity)
    return cnf, "UNSAT"


def parity_system(rng, n, k=3, extra=0):
    """n + extra random XORs of k variables each over n variables, satisfied by a planted
    assignment: SAT. Long equations are cut into chains of three."""
    cnf = Cnf()
    xs = [cnf.var() for _ in range(n)]
    planted = [rng.getrandbits(1) for _ in range(n)]
    for _ in range(n + extra):
        vs = rng.sample(range(n), k)
        parity = sum(planted[v] for v in vs) % 2
        xor_chain(cnf, [xs[v] for v in vs], parity)
    return cnf, "SAT"


def at_most_k_pairwise(cnf, lits, k):
    """No k + 1 of the literals true: one clause per subset of k + 1."""
    for sub in itertools.combinations(lits, k + 1):
        cnf.add(*[-l for l in sub])


def at_most_k_counter(cnf, lits, k):
    """The sequential counter: r[i][j] holds when at least j + 1 of the first i + 1 are true."""
    n = len(lits)
    r = [[cnf.var() for _ in range(k)] for _ in range(n - 1)]
    for i in range(n - 1):
        cnf.add(-lits[i], r[i][0])
        if i > 0:
            for j in range(k):
                cnf.add(-r[i - 1][j], r[i][j])
            for j in range(1, k):
                cnf.add(-lits[i], -r[i - 1][j - 1], r[i][j])
        else:
            for j in range(1, k):
                cnf.add(-r[0][j])
    for i in range(1, n):
        cnf.add(-lits[i], -r[i - 1][k - 1])


def pigeonhole_k(rng, holes, pigeons, k, encoding=0):
    """Every pigeon in a hole, at most k pigeons per hole: pairwise subsets (encoding 0) or a
    sequential counter (1) per hole. UNSAT when pigeons > k * holes."""
    cnf = Cnf()
    p = [[cnf.var() for _ in range(holes)] for _ in range(pigeons)]
    rows = list(range(pigeons))
    rng.shuffle(rows)
    for i in rows:
        cnf.add(*p[i])
    for h in range(holes):
        column = [p[i][h] for i in range(pigeons)]
        (at_most_k_counter if encoding else at_most_k_pairwise)(cnf, column, k)
    return cnf, "UNSAT" if pigeons > k * holes else "SAT"


def pigeonhole(rng, holes, pigeons):
    return pigeonhole_k(rng, holes, pigeons, 1)


def connected(n, edges):
    reached, todo = {0}, [0]
    adjacent = [[] for _ in range(n)]
    for a, b in edges:
        adjacent[a].append(b)
        adjacent[b].append(a)
    while todo:
        for w in adjacent[todo.pop()]:
            if w not in reached:
                reached.add(w)
                todo.append(w)
    return len(reached) == n


def regular_graph(rng, n, d):
    """Random connected d-regular simple graph by the configuration model with restarts. Connected,
    since the charges of each component decide on their own: even in total is not enough."""
    while True:
        stubs = [v for v in range(n) for _ in range(d)]
        rng.shuffle(stubs)
        edges = set()
        ok = True
        for i in range(0, len(stubs), 2):
            a, b = stubs[i], stubs[i + 1]
            e = (min(a, b), max(a, b))
            if a == b or e in edges:
                ok = False
                break
            edges.add(e)
        if ok and connected(n, edges):
            return sorted(edges)


def tseitin(rng, n, d, sat):
    """One variable per edge; at every vertex the XOR of its edges equals its charge."""
    cnf = Cnf()
    edges = regular_graph(rng, n, d)
    ev = {e: cnf.var() for e in edges}
    charge = [rng.getrandbits(1) for _ in range(n)]
    if sum(charge) % 2 != (0 if sat else 1):
        charge[0] ^= 1
    incident = [[] for _ in range(n)]
    for (a, b), v in ev.items():
        incident[a].append(v)
        incident[b].append(v)
    for u in range(n):
        cnf.xor_clauses(incident[u], charge[u])
    return cnf, "SAT" if sat else "UNSAT"


def ripple_adder(cnf, a, b):
    c = None
    out = []
    for x, y in zip(a, b):
        if c is None:
            out.append(cnf.xor2(x, y))
            c = cnf.and2(x, y)
        else:
            out.append(cnf.xor2(cnf.xor2(x, y), c))
            c = cnf.or2(cnf.or2(cnf.and2(x, y), cnf.and2(x, c)), cnf.and2(y, c))
    return out + [c]


def gp_adder(cnf, a, b, bug_bit=None):
    """Carries from generate and propagate signals; bug_bit turns one carry's OR into an AND."""
    g = [cnf.and2(x, y) for x, y in zip(a, b)]
    p = [cnf.xor2(x, y) for x, y in zip(a, b)]
    out = [p[0]]
    c = g[0]
    for i in range(1, len(a)):
        out.append(cnf.xor2(p[i], c))
        t = cnf.and2(p[i], c)
        c = cnf.and2(g[i], t) if i == bug_bit else cnf.or2(g[i], t)
    return out + [c]


def miter(cnf, xs, ys):
    """Asserts that the two output vectors differ somewhere."""
    cnf.add(*[cnf.xor2(x, y) for x, y in zip(xs, ys)])


def adder(rng, n, buggy=0):
    cnf = Cnf()
    a = [cnf.var() for _ in range(n)]
    b = [cnf.var() for _ in range(n)]
    bug = rng.randrange(1, n) if buggy else None
    miter(cnf, ripple_adder(cnf, a, b), gp_adder(cnf, a, b, bug))
    return cnf, "SAT" if buggy else "UNSAT"


def array_multiplier(cnf, a, b, bug=None):
    """Shift-and-add of the partial products a_i & b_j; bug=(i, j) makes that one an OR."""
    n = len(a)
    acc = None
    for j in range(n):
        row = [cnf.or2(a[i], b[j]) if (i, j) == bug else cnf.and2(a[i], b[j]) for i in range(n)]
        if acc is None:
            acc = row
            continue
        low, high = acc[:j], acc[j:]
        high = high + [None] * (len(row) - len(high))
        s, c = [], None
        for x, y in zip(high, row):
            if x is None:
                x, y = y, None
            bits = [t for t in (x, y, c) if t is not None]
            if len(bits) == 1:
                s.append(bits[0])
                c = None
            elif len(bits) == 2:
                s.append(cnf.xor2(*bits))
                c = cnf.and2(*bits)
            else:
                s.append(cnf.xor2(cnf.xor2(bits[0], bits[1]), bits[2]))
                c = cnf.or2(cnf.or2(cnf.and2(bits[0], bits[1]), cnf.and2(bits[0], bits[2])), cnf.and2(bits[1], bits[2]))
        acc = low + s + ([c] if c is not None else [])
    return acc


def multiplier(rng, n, buggy=0):
    cnf = Cnf()
    a = [cnf.var() for _ in range(n)]
    b = [cnf.var() for _ in range(n)]
    bug = (rng.randrange(n), rng.randrange(n)) if buggy else None
    x = array_multiplier(cnf, a, b)
    y = array_multiplier(cnf, b, a, bug)
    width = min(len(x), len(y))
    miter(cnf, x[:width], y[:width])
    return cnf, "SAT" if buggy else "UNSAT"


def add_bits(cnf, bits):
    """The sum and carry of two or three bits."""
    if len(bits) == 2:
        return cnf.xor2(*bits), cnf.and2(*bits)
    x, y, z = bits
    s = cnf.xor2(cnf.xor2(x, y), z)
    return s, cnf.or2(cnf.or2(cnf.and2(x, y), cnf.and2(x, z)), cnf.and2(y, z))


def tree_multiplier(cnf, a, b, bug=None):
    """Columns of partial products reduced by full adders in carry-save layers, then added with
    a ripple of carries; bug=(i, j) makes that partial product an OR."""
    n = len(a)
    cols = [[] for _ in range(2 * n)]
    for i in range(n):
        for j in range(n):
            cols[i + j].append(cnf.or2(a[i], b[j]) if (i, j) == bug else cnf.and2(a[i], b[j]))
    while any(len(c) > 2 for c in cols):
        nxt = [[] for _ in range(2 * n + 1)]
        for w, c in enumerate(cols):
            k = 0
            while len(c) - k >= 3:
                s, carry = add_bits(cnf, c[k:k + 3])
                nxt[w].append(s)
                nxt[w + 1].append(carry)
                k += 3
            nxt[w].extend(c[k:])
        cols = nxt[:2 * n]
    out, carry = [], None
    for c in cols:
        bits = c + ([carry] if carry is not None else [])
        if not bits:
            out.append(None)
            carry = None
        elif len(bits) == 1:
            out.append(bits[0])
            carry = None
        else:
            s, carry = add_bits(cnf, bits)
            out.append(s)
    return out


def multiplier_arch(rng, n, buggy=0):
    """Miters of the array multiplier against the carry-save tree multiplier: UNSAT, or SAT with
    one partial product of the tree changed."""
    cnf = Cnf()
    a = [cnf.var() for _ in range(n)]
    b = [cnf.var() for _ in range(n)]
    bug = (rng.randrange(n), rng.randrange(n)) if buggy else None
    x = array_multiplier(cnf, a, b)
    y = tree_multiplier(cnf, a, b, bug)
    pairs = [(u, v) for u, v in zip(x, y) if u is not None and v is not None]
    miter(cnf, [u for u, _ in pairs], [v for _, v in pairs])
    return cnf, "SAT" if buggy else "UNSAT"


def is_prime(n):
    """Miller-Rabin with the bases that decide every n below 2^64."""
    if n < 2:
        return False
    bases = (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37)
    for q in bases:
        if n % q == 0:
            return n == q
    d, r = n - 1, 0
    while d % 2 == 0:
        d, r = d // 2, r + 1
    for a in bases:
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(r - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def random_prime(rng, bits):
    while True:
        n = rng.randrange(1 << (bits - 1), 1 << bits) | 1
        if is_prime(n):
            return n


def factoring(rng, n, sat=0):
    """a * b = target for factors of (n+1)/2 bits each, both above 1: a prime has no such factors."""
    half = n // 2
    target = random_prime(rng, half) * random_prime(rng, n - half) if sat else random_prime(rng, n)
    cnf = Cnf()
    a = [cnf.var() for _ in range(n - half)]
    b = [cnf.var() for _ in range(n - half)]
    cnf.add(*a[1:])
    cnf.add(*b[1:])
    product = array_multiplier(cnf, a, b)
    for i, bit in enumerate(product):
        cnf.add(bit if (target >> i) & 1 else -bit)
    cnf.comments.append("target %d" % target)
    return cnf, "SAT" if sat else "UNSAT"


def counter(rng, n, k):
    """State bits s_t; s_0 = 0; s_{t+1} = s_t + en_t; the target (all ones) is reached at some
    step t <= k. The reachability needs 2^n - 1 enabled steps. The rng only shuffles clauses."""
    cnf = Cnf()
    s = [cnf.var() for _ in range(n)]
    for v in s:
        cnf.add(-v)
    hits = []
    for t in range(k + 1):
        hit = cnf.var()
        for v in s:
            cnf.add(-hit, v)
        hits.append(hit)
        if t == k:
            break
        en = cnf.var()
        c = en
        nxt = []
        for v in s:
            nxt.append(cnf.xor2(v, c))
            c = cnf.and2(v, c)
        s = nxt
    cnf.add(*hits)
    rng.shuffle(cnf.clauses)
    return cnf, "SAT" if k >= (1 << n) - 1 else "UNSAT"


GENERATORS = {
    "parity-chain": parity_chain,
    "parity-system": parity_system,
    "pigeonhole": pigeonhole,
    "tseitin": tseitin,
    "adder": adder,
    "multiplier": multiplier,
    "factoring": factoring,
    "counter": counter,
    "pigeonhole-k": pigeonhole_k,
    "multiplier-arch": multiplier_arch,
}

# (family directory, generator, argument tuples) per scale; sizes chosen so that the peer takes
# from well under a second up to around the 60 s timeout.
SETS = {
    "small": [
        ("parity", "parity-chain", [(10,), (14,)]),
        ("parity", "parity-system", [(30,), (40, 3, 2)]),
        ("pigeonhole", "pigeonhole", [(5, 6), (6, 6)]),
        ("tseitin", "tseitin", [(12, 3, 0), (12, 3, 1)]),
        ("adder", "adder", [(8,), (8, 1)]),
        ("multiplier", "multiplier", [(4,), (4, 1)]),
        ("factoring", "factoring", [(12,), (12, 1)]),
        ("counter", "counter", [(3, 6), (3, 7)]),
        ("atmostk", "pigeonhole-k", [(3, 7, 2), (3, 6, 2), (3, 7, 2, 1)]),
        ("multiplier-arch", "multiplier-arch", [(4,), (4, 1)]),
    ],
    "default": [
        ("parity", "parity-chain", [(20,), (25,), (30,), (35,), (40,), (60,), (100,)]),
        ("parity", "parity-system", [(200,), (300,), (400,), (500,)]),
        ("pigeonhole", "pigeonhole", [(7, 8), (8, 9), (9, 10), (10, 11), (12, 12), (30, 30)]),
        ("tseitin", "tseitin", [(40, 3, 0), (50, 3, 0), (60, 3, 0), (70, 3, 0), (24, 4, 0), (30, 4, 0), (200, 3, 1)]),
        ("adder", "adder", [(64,), (128,), (256,), (512,), (128, 1), (512, 1)]),
        ("multiplier", "multiplier", [(6,), (7,), (8,), (9,), (8, 1), (12, 1)]),
        ("factoring", "factoring", [(32,), (34,), (36,), (38,), (40,), (42,), (40, 1)]),
        ("counter", "counter", [(6, 62), (7, 126), (8, 254), (9, 510), (8, 255), (10, 1023)]),
        ("atmostk", "pigeonhole-k", [(5, 11, 2), (6, 13, 2), (7, 15, 2), (4, 13, 3), (5, 16, 3), (6, 12, 2),
                                     (6, 13, 2, 1), (8, 17, 2, 1), (5, 16, 3, 1), (6, 19, 3, 1)]),
        ("multiplier-arch", "multiplier-arch", [(6,), (7,), (8,), (9,), (8, 1), (12, 1)]),
    ],
}


def name_of(gen, args):
    return "%s-%s.cnf" % (gen, "-".join(str(a) for a in args))


def generate(gen, args, seed, path):
    rng = random.Random("%s:%s:%d" % (gen, args, seed))
    cnf, expect = GENERATORS[gen](rng, *args)
    cnf.comments.append("%s %s seed %d" % (gen, " ".join(map(str, args)), seed))
    cnf.write(path, expect)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--families", default="", help="comma-separated family directories (default: all)")
    ap.add_argument("--scale", choices=sorted(SETS), default="default")
    ap.add_argument("--one", metavar="GEN:ARGS", help="write one formula to OUTPUT")
    ap.add_argument("output")
    args = ap.parse_args()
    if args.one:
        gen, _, rest = args.one.partition(":")
        if gen not in GENERATORS:
            raise SystemExit("unknown generator %s (one of %s)" % (gen, ", ".join(GENERATORS)))
        generate(gen, tuple(int(a) for a in rest.split(",") if a), args.seed, args.output)
        return 0
    wanted = set(f for f in args.families.split(",") if f)
    for family, gen, arglist in SETS[args.scale]:
        if wanted and family not in wanted:
            continue
        d = os.path.join(args.output, family)
        os.makedirs(d, exist_ok=True)
        for a in arglist:
            generate(gen, a, args.seed, os.path.join(d, name_of(gen, a)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
