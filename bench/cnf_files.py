"""Helpers of the benchmarks that write large DIMACS files and check the models solvers print."""


def write_cnf(f, nvars, nclauses, clauses):
    """Writes the header and the clauses (tuples of literals) in blocks, so that writing millions of
    clauses costs one system call per hundred thousand."""
    f.write("p cnf %d %d\n" % (nvars, nclauses))
    chunk = []
    for lits in clauses:
        chunk.append(" ".join(map(str, lits)) + " 0\n")
        if len(chunk) == 100000:
            f.write("".join(chunk))
            chunk = []
    f.write("".join(chunk))


def check_model(path, text):
    """None when the 'v' lines of a solver's output satisfy every clause of the file, else what is
    wrong."""
    true = set()
    for line in text.split("\n"):
        if line.startswith("v "):
            true.update(int(t) for t in line.split()[1:])
    with open(path) as f:
        for i, line in enumerate(f):
            if line.startswith("p") or line.startswith("c"):
                continue
            if not any(int(t) in true for t in line.split()[:-1]):
                return "clause %d falsified" % i
    return None


def random_3sat(rng, nvars, nclauses):
    """Random 3-clauses over distinct variables, each literal's sign a random bit."""
    for _ in range(nclauses):
        a, b, c = rng.sample(range(1, nvars + 1), 3)
        bits = rng.getrandbits(3)
        yield (-a if bits & 1 else a, -b if bits & 2 else b, -c if bits & 4 else c)
