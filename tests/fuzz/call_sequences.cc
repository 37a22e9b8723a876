// Random library call sequences, run on trevium and on cadical side by side and compared: clauses
// over new variables, assumptions, solving with and without conflict budgets, model values and
// failed assumptions, interrupts, several instances alive in one process. Every SAT answer's model
// is checked against the clauses and assumptions the caller gave; every failed-assumption set must
// consist of negated assumptions that the clauses refute by themselves (asked of cadical); answers
// reached by both must agree.
//
// usage: call_sequences [--seed S] [--sequences N] [--verbose]
// Exit status 0 when every sequence passes; a failing one is printed as the calls it made.

#include <cadical.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simp/SimpSolver.h"
#include "tests/support/cnf.h"

namespace {

using Trevium::Lit;
using Trevium::lbool;
using Trevium::vec;

Lit litOf(int d) { return Trevium::mkLit(std::abs(d) - 1, d < 0); }

// One trevium instance as a caller uses it: variables created on demand, every variable frozen
// when elimination is on, so that later clauses and assumptions may name any of them.
struct TreviumSide {
    std::unique_ptr<Trevium::SimpSolver> S;
    bool                                 simp;

    TreviumSide(cnf::Rng& rng) : S(new Trevium::SimpSolver), simp(rng.chance(0.5))
    {
        S->verbosity = 0;
        if (rng.chance(0.5)) S->setIncrementalMode();
        if (!simp) S->eliminate(true);
        if (rng.chance(0.3)) S->mdm_rnds = rng.range(1, 4);
        if (rng.chance(0.3)) S->use_asymm = true;
    }
    void reserve(int v)
    {
        while (S->nVars() < v) {
            Trevium::Var x = S->newVar();
            if (simp) S->setFrozen(x, true);
        }
    }
    void add(const std::vector<int>& c)
    {
        vec<Lit> ps;
        for (int l : c) {
            reserve(std::abs(l));
            ps.push(litOf(l));
        }
        S->addClause(ps);
    }
    // 10 SAT, 20 UNSAT, 0 stopped.
    int solve(const std::vector<int>& as, int budget, bool interrupt)
    {
        vec<Lit> ps;
        for (int a : as) {
            reserve(std::abs(a));
            ps.push(litOf(a));
        }
        if (budget >= 0) S->setConfBudget(budget);
        if (interrupt) S->interrupt();
        lbool r = S->solveLimited(ps, true, false);
        S->budgetOff();
        S->clearInterrupt();
        return r == Trevium::l_True ? 10 : r == Trevium::l_False ? 20 : 0;
    }
    bool value(int l) const { return S->modelValue(litOf(l)) == Trevium::l_True; }
    std::vector<int> failedSet() const
    {
        std::vector<int> f;
        for (int i = 0; i < S->conflict.size(); i++) {
            Lit p = S->conflict[i];
            f.push_back(-(Trevium::sign(p) ? -(Trevium::var(p) + 1) : Trevium::var(p) + 1));
        }
        return f;
    }
};

struct Instance {
    TreviumSide                   t;
    CaDiCaL::Solver               c;
    std::vector<std::vector<int>> clauses;
    std::ostringstream            log;  // the calls so far, for a failure report
    explicit Instance(cnf::Rng& rng) : t(rng) { c.set("quiet", 1); }
};

// Whether the clauses with the literals as units are satisfiable, asked of a fresh cadical.
bool satisfiableUnder(const std::vector<std::vector<int>>& clauses, const std::vector<int>& units)
{
    CaDiCaL::Solver c;
    c.set("quiet", 1);
    for (const auto& cl : clauses) {
        for (int l : cl) c.add(l);
        c.add(0);
    }
    for (int u : units) c.assume(u);
    return c.solve() == 10;
}

struct Failure {
    std::string what;
};

void expect(bool cond, Instance& in, const std::string& what)
{
    if (!cond) throw Failure{what + "\ncalls:\n" + in.log.str()};
}

void solveAndCompare(Instance& in, cnf::Rng& rng, int nvars)
{
    std::vector<int> as;
    int              k = rng.below(5);
    for (int j = 0; j < k; j++) as.push_back(rng.lit(nvars));
    int  budget = rng.chance(0.2) ? rng.range(0, 20) : -1;
    bool interrupt = rng.chance(0.05);
    in.log << "solve assumptions";
    for (int a : as) in.log << " " << a;
    in.log << (budget >= 0 ? " budget " + std::to_string(budget) : "") << (interrupt ? " interrupted" : "") << "\n";

    int tr = in.t.solve(as, budget, interrupt);
    for (int a : as) in.c.assume(a);
    int cr = in.c.solve();
    in.log << "  trevium " << tr << " cadical " << cr << "\n";
    expect(cr != 0, in, "cadical gave no answer");
    if (tr == 0) {
        expect(budget >= 0 || interrupt, in, "trevium stopped without a budget or an interrupt");
        return;
    }
    expect(tr == cr, in, "trevium and cadical disagree");
    if (tr == 10) {
        for (const auto& cl : in.clauses) {
            bool sat = false;
            for (int l : cl) sat = sat || in.t.value(l);
            expect(sat, in, "the model falsifies a clause");
        }
        for (int a : as) expect(in.t.value(a), in, "the model falsifies assumption " + std::to_string(a));
        return;
    }
    std::vector<int> failed = in.t.failedSet();
    for (int f : failed) {
        bool assumed = false;
        for (int a : as) assumed = assumed || a == f;
        expect(assumed, in, "failed literal " + std::to_string(f) + " is no assumption of this call");
    }
    expect(!satisfiableUnder(in.clauses, failed), in, "the failed assumptions are satisfiable with the clauses");
}

// One sequence over 1 to 3 instances alive at once, calls interleaved among them.
void sequence(uint64_t seed, bool verbose)
{
    cnf::Rng                               rng(seed);
    int                                    n = rng.range(1, 3);
    std::vector<std::unique_ptr<Instance>> ins;
    std::vector<int>                       nvars;
    for (int i = 0; i < n; i++) {
        ins.emplace_back(new Instance(rng));
        nvars.push_back(rng.range(3, 40));
    }
    int steps = rng.range(5, 80);
    for (int s = 0; s < steps; s++) {
        int       i = rng.below(n);
        Instance& in = *ins[(size_t)i];
        if (rng.chance(0.02)) nvars[(size_t)i] += rng.range(1, 10);  // new variables later on
        int nv = nvars[(size_t)i];
        if (rng.chance(0.8)) {
            std::vector<int> c;
            int              len = rng.chance(0.02) ? 0 : rng.range(1, rng.chance(0.1) ? 8 : 4);
            for (int k = 0; k < len; k++) c.push_back(rng.lit(nv));
            in.log << "add";
            for (int l : c) in.log << " " << l;
            in.log << "\n";
            in.t.add(c);
            for (int l : c) in.c.add(l);
            in.c.add(0);
            in.clauses.push_back(c);
        } else
            solveAndCompare(in, rng, nv);
    }
    for (auto& in : ins) solveAndCompare(*in, rng, 1);
    if (verbose) fprintf(stderr, "sequence %llu passed\n", (unsigned long long)seed);
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t seed = 1;
    long     count = 200;
    bool     verbose = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = strtoull(argv[++i], nullptr, 10);
        else if (strcmp(argv[i], "--sequences") == 0 && i + 1 < argc)
            count = strtol(argv[++i], nullptr, 10);
        else if (strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else {
            fprintf(stderr, "usage: %s [--seed S] [--sequences N] [--verbose]\n", argv[0]);
            return 2;
        }
    }
    long failed = 0;
    for (long k = 0; k < count; k++) {
        uint64_t s = seed * 1000003ULL + (uint64_t)k;
        try {
            sequence(s, verbose);
        } catch (const Failure& f) {
            failed++;
            printf("FAIL sequence seed %llu: %s\n", (unsigned long long)s, f.what.c_str());
        }
    }
    printf("%ld call sequences, %ld failing\n", count, failed);
    return failed == 0 ? 0 : 1;
}
