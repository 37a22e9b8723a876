// Random library call sequences, run on trevium and on cadical side by side and compared: clauses
// over new variables, assumptions, solving under conflict and propagation limits, a terminate
// callback and interrupts, model values, failed assumptions, learnt clauses, per-solver options,
// several instances alive in one process. Each trevium instance is reached through one of its
// layers: the IPASIR functions with the trevium_* extension (compared with cadical's C interface,
// the functions its IPASIR forwards to), the C++ class trevium::Solver, or the preprocessing
// solver itself (both compared with cadical's C++ class). A sequence may switch on the search
// techniques and inprocessing for all its instances.
//
// Every SAT answer's model is checked against the clauses and assumptions the caller gave; every
// failed-assumption set must consist of negated assumptions that the clauses refute by themselves
// and every learnt clause must follow from the clauses (both asked of cadical); answers reached
// by both must agree.
//
// usage: call_sequences [--seed S] [--sequences N] [--layer ipasir|class|simp|any]
//                       [--techniques all|none|NAME,NAME...] [--without NAME,NAME...] [--verbose]
// Exit status 0 when every sequence passes; a failing one is printed as the calls it made.

#include <cadical.hpp>
#include <ccadical.h>

#include <csignal>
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
#include "trevium/trevium.h"
#include "trevium/trevium.hpp"

namespace {

using Trevium::Lit;
using Trevium::lbool;
using Trevium::vec;

struct Failure {
    std::string what;
};

// What bounds one solving call; a call under any of them may stop without an answer.
struct Limits {
    int  conflicts = -1;
    int  propagations = -1;
    int  terminate_after = -1;  // polls of the terminate callback before it asks to stop
    bool interrupt = false;     // an interrupt before the call
    bool any() const { return conflicts >= 0 || propagations >= 0 || terminate_after >= 0 || interrupt; }
};

// One trevium instance behind one of its layers.
struct Side {
    std::vector<std::vector<int>> learnt;  // clauses the learn callback passed during the last call
    std::string                   trouble;  // a fault the layer itself noticed

    virtual ~Side() = default;
    virtual void             add(const std::vector<int>& c) = 0;
    virtual int              solve(const std::vector<int>& as, const Limits& lim) = 0;  // 10, 20 or 0
    virtual bool             value(int l) = 0;
    virtual std::vector<int> failedSet(const std::vector<int>& as) = 0;

    void collect(const int* lits, int n)
    {
        if (learnt.size() < 8) learnt.emplace_back(lits, lits + n);
    }
};

// The preprocessing solver, every variable frozen when elimination is on, so that later clauses
// and assumptions may name any of them.
// The techniques of the sequence (setTechniques), as option names and values.
std::vector<std::pair<std::string, std::string>> technique_settings;

struct SimpSide : Side {
    Trevium::SimpSolver S;
    bool                simp;

    explicit SimpSide(cnf::Rng& rng, std::ostream& log) : simp(rng.chance(0.5))
    {
        for (auto& o : technique_settings) Trevium::findOption(o.first)->set(S, std::stod(o.second));
        S.verbosity = 0;
        bool inc = rng.chance(0.5);
        if (inc) S.setIncrementalMode();
        if (!simp) S.eliminate(true);
        if (rng.chance(0.3)) S.mdm_rnds = rng.range(1, 4);
        if (rng.chance(0.3)) S.use_asymm = true;
        log << "simp solver" << (inc ? " incremental" : "") << (simp ? " eliminating" : "") << " mdm " << S.mdm_rnds
            << (S.use_asymm ? " asymm" : "") << "\n";
    }
    // Caller variable v is the solver's inner[v - 1]: factoring adds variables of its own.
    std::vector<Trevium::Var> inner;
    std::vector<int>          outer;  // per solver variable, the caller's or 0
    Lit toSolver(int l)
    {
        while ((int)inner.size() < std::abs(l)) {
            Trevium::Var x = S.newVar();
            if (simp) S.setFrozen(x, true);
            inner.push_back(x);
            outer.resize(S.nVars(), 0);
            outer[x] = (int)inner.size();
        }
        return Trevium::mkLit(inner[std::abs(l) - 1], l < 0);
    }
    void add(const std::vector<int>& c) override
    {
        vec<Lit> ps;
        for (int l : c) ps.push(toSolver(l));
        S.addClause(ps);
    }
    int solve(const std::vector<int>& as, const Limits& lim) override
    {
        vec<Lit> ps;
        for (int a : as) ps.push(toSolver(a));
        if (lim.conflicts >= 0) S.setConfBudget(lim.conflicts);
        if (lim.propagations >= 0) S.setPropBudget(lim.propagations);
        if (lim.interrupt) S.interrupt();
        lbool r = S.solveLimited(ps, true, false);
        S.budgetOff();
        S.clearInterrupt();
        return r == Trevium::l_True ? 10 : r == Trevium::l_False ? 20 : 0;
    }
    bool             value(int l) override { return S.modelValue(toSolver(l)) == Trevium::l_True; }
    std::vector<int> failedSet(const std::vector<int>&) override
    {
        std::vector<int> f;
        for (int i = 0; i < S.conflict.size(); i++) {
            Lit p = S.conflict[i];
            int v = outer[Trevium::var(p)];
            f.push_back(Trevium::sign(p) ? v : -v);
        }
        return f;
    }
};

// A few per-solver options by their command-line names, as a library caller sets them.
std::vector<std::pair<std::string, std::string>> someOptions(cnf::Rng& rng)
{
    static const char* const table[][2] = {
        {"incremental", "1"}, {"mdm", "2"}, {"asymm", "on"}, {"rnd-freq", "0.3"}, {"rnd-seed", "17"},
        {"phase-saving", "0"}, {"ccmin-mode", "1"}, {"var-decay", "0.8"}, {"firstReduceDB", "10"}, {"K", "0.5"},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& o : table)
        if (rng.chance(0.15)) out.emplace_back(o[0], o[1]);
    return out;
}

struct ClassSide : Side {
    trevium::Solver S;
    int             polls = 0, stop_after = -1;
    bool            solved = false;

    ClassSide(cnf::Rng& rng, std::ostream& log)
    {
        log << "trevium::Solver";
        for (auto& o : technique_settings) S.setOption(o.first, o.second);
        for (auto& o : someOptions(rng)) {
            log << " " << o.first << "=" << o.second;
            std::string error;
            if (!S.setOption(o.first, o.second, &error)) trouble = "option refused: " + error;
        }
        if (S.setOption("no-such-option", "1")) trouble = "an unknown option was accepted";
        log << "\n";
        if (rng.chance(0.5)) S.setLearn(4, [this](const std::vector<int>& c) { collect(c.data(), (int)c.size()); });
        S.setTerminate([this] { return stop_after >= 0 && ++polls > stop_after; });
    }
    void add(const std::vector<int>& c) override { S.addClause(c); }
    int  solve(const std::vector<int>& as, const Limits& lim) override
    {
        if (lim.conflicts >= 0) S.setConflictLimit(lim.conflicts);
        if (lim.propagations >= 0) S.setPropagationLimit(lim.propagations);
        if (lim.interrupt) S.interrupt();
        stop_after = lim.terminate_after;
        polls = 0;
        trevium::Result r = S.solveLimited(as);
        if (solved && S.setOption("mdm", "1")) trouble = "an option was accepted after solving";
        solved = true;
        return (int)r;
    }
    bool             value(int l) override { return S.modelValue(l) == trevium::Value::True; }
    std::vector<int> failedSet(const std::vector<int>& as) override
    {
        std::vector<int> f;
        for (int x : S.conflict()) f.push_back(-x);
        for (int a : as) {
            bool listed = false;
            for (int x : f) listed = listed || x == a;
            if (S.failed(a) != listed) trouble = "failed(" + std::to_string(a) + ") disagrees with conflict()";
        }
        return f;
    }
};

struct IpasirSide : Side {
    void* s;
    int   polls = 0, stop_after = -1;

    static int stop(void* data)
    {
        IpasirSide* self = static_cast<IpasirSide*>(data);
        return self->stop_after >= 0 && ++self->polls > self->stop_after;
    }
    static void learn(void* data, int* clause)
    {
        int n = 0;
        while (clause[n] != 0) n++;
        static_cast<IpasirSide*>(data)->collect(clause, n);
    }

    IpasirSide(cnf::Rng& rng, std::ostream& log) : s(ipasir_init())
    {
        log << "ipasir_init";
        for (auto& o : technique_settings) trevium_set_option(s, o.first.c_str(), o.second.c_str());
        for (auto& o : someOptions(rng)) {
            log << " " << o.first << "=" << o.second;
            if (trevium_set_option(s, o.first.c_str(), o.second.c_str()) != 0)
                trouble = std::string("option refused: ") + trevium_error(s);
        }
        if (trevium_set_option(s, "mdm", "-3") == 0) trouble = "a negative mdm was accepted";
        log << "\n";
        if (rng.chance(0.5)) ipasir_set_learn(s, this, 4, learn);
        ipasir_set_terminate(s, this, stop);
    }
    ~IpasirSide() override { ipasir_release(s); }
    void add(const std::vector<int>& c) override
    {
        for (int l : c) ipasir_add(s, l);
        ipasir_add(s, 0);
    }
    int solve(const std::vector<int>& as, const Limits& lim) override
    {
        for (int a : as) ipasir_assume(s, a);
        if (lim.conflicts >= 0) trevium_limit_conflicts(s, lim.conflicts);
        if (lim.propagations >= 0) trevium_limit_propagations(s, lim.propagations);
        // The C interface has no interrupt: a callback that stops at once is its equivalent.
        stop_after = lim.interrupt ? 0 : lim.terminate_after;
        polls = 0;
        int64_t before = trevium_conflicts(s);
        int     r = ipasir_solve(s);
        if (trevium_conflicts(s) < before) trouble = "the conflict count went down";
        if (r != 0 && r != 10 && r != 20) trouble = "ipasir_solve returned " + std::to_string(r);
        return r;
    }
    bool value(int l) override
    {
        int v = ipasir_val(s, l);
        if (v != l && v != -l) trouble = "ipasir_val(" + std::to_string(l) + ") = " + std::to_string(v);
        return v == l;
    }
    std::vector<int> failedSet(const std::vector<int>& as) override
    {
        std::vector<int> f;
        for (int a : as)
            if (ipasir_failed(s, a)) f.push_back(a);
        return f;
    }
};

// cadical through its C++ class, or through the C functions its IPASIR forwards to.
struct Peer {
    CaDiCaL::Solver* cpp = nullptr;
    CCaDiCaL*        c = nullptr;

    explicit Peer(bool c_api)
    {
        if (c_api) {
            c = ccadical_init();
            ccadical_set_option(c, "quiet", 1);
        } else {
            cpp = new CaDiCaL::Solver;
            cpp->set("quiet", 1);
        }
    }
    ~Peer()
    {
        delete cpp;
        if (c) ccadical_release(c);
    }
    void add(int l) { c ? ccadical_add(c, l) : cpp->add(l); }
    void assume(int l) { c ? ccadical_assume(c, l) : cpp->assume(l); }
    int  solve() { return c ? ccadical_solve(c) : cpp->solve(); }
};

struct Instance {
    std::unique_ptr<Side>         t;
    std::unique_ptr<Peer>         c;
    std::vector<std::vector<int>> clauses;
    std::ostringstream            log;  // the calls so far, for a failure report

    Instance(cnf::Rng& rng, char layer)
    {
        if (layer == 'a') layer = "ics"[rng.below(3)];
        if (layer == 'i')
            t.reset(new IpasirSide(rng, log));
        else if (layer == 'c')
            t.reset(new ClassSide(rng, log));
        else
            t.reset(new SimpSide(rng, log));
        c.reset(new Peer(layer == 'i'));
    }
};

// The running sequence, printed when trevium crashes in it.
uint64_t  current_seed = 0;
Instance* current = nullptr;  // the instance of the call in progress

void crashed(int sig)
{
    fprintf(stderr, "CRASH in sequence seed %llu\n", (unsigned long long)current_seed);
    if (current != nullptr) fprintf(stderr, "calls (the last one crashed):\n%s", current->log.str().c_str());
    signal(sig, SIG_DFL);
    raise(sig);
}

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

void expect(bool cond, Instance& in, const std::string& what)
{
    if (!cond) throw Failure{what + "\ncalls:\n" + in.log.str()};
}

void solveAndCompare(Instance& in, cnf::Rng& rng, int nvars)
{
    std::vector<int> as;
    int              k = rng.below(5);
    for (int j = 0; j < k; j++) as.push_back(rng.lit(nvars));
    Limits lim;
    if (rng.chance(0.15)) lim.conflicts = rng.range(0, 20);
    if (rng.chance(0.08)) lim.propagations = rng.range(0, 300);
    if (rng.chance(0.08)) lim.terminate_after = rng.range(0, 50);
    lim.interrupt = rng.chance(0.04);
    in.log << "solve assumptions";
    for (int a : as) in.log << " " << a;
    if (lim.conflicts >= 0) in.log << " conflicts " << lim.conflicts;
    if (lim.propagations >= 0) in.log << " propagations " << lim.propagations;
    if (lim.terminate_after >= 0) in.log << " terminate after " << lim.terminate_after;
    in.log << (lim.interrupt ? " interrupted" : "") << "\n";

    in.t->learnt.clear();
    current = &in;
    int tr = in.t->solve(as, lim);
    for (int a : as) in.c->assume(a);
    int cr = in.c->solve();
    in.log << "  trevium " << tr << " cadical " << cr << "\n";
    expect(in.t->trouble.empty(), in, in.t->trouble);
    expect(cr != 0, in, "cadical gave no answer");
    for (const auto& l : in.t->learnt) {
        std::vector<int> neg;
        for (int x : l) neg.push_back(-x);
        expect(!satisfiableUnder(in.clauses, neg), in, "a learnt clause does not follow from the clauses");
    }
    if (tr == 0) {
        expect(lim.any(), in, "trevium stopped without a limit or an interrupt");
        return;
    }
    expect(tr == cr, in, "trevium and cadical disagree");
    if (tr == 10) {
        for (const auto& cl : in.clauses) {
            bool sat = false;
            for (int l : cl) sat = sat || in.t->value(l);
            expect(sat, in, "the model falsifies a clause");
        }
        for (int a : as) expect(in.t->value(a), in, "the model falsifies assumption " + std::to_string(a));
        expect(in.t->trouble.empty(), in, in.t->trouble);
        return;
    }
    std::vector<int> failed = in.t->failedSet(as);
    expect(in.t->trouble.empty(), in, in.t->trouble);
    for (int f : failed) {
        bool assumed = false;
        for (int a : as) assumed = assumed || a == f;
        expect(assumed, in, "failed literal " + std::to_string(f) + " is no assumption of this call");
    }
    expect(!satisfiableUnder(in.clauses, failed), in, "the failed assumptions are satisfiable with the clauses");
}

// The search techniques and inprocessing for the solvers made next: none, all of them, one alone
// or a random few; short intervals let them act within the short searches of a sequence.
std::string setTechniques(cnf::Rng& rng, const std::string& fixed, const std::string& without)
{
    static const char* const names[] = {"modes", "target-phase", "rephase", "walk",      "tiers",  "vivify", "xor",
                                        "equiv", "probe",        "gates",   "inprocess", "factor", "congruence",
                                        "sweep", "backbone"};
    const int                n = 15;
    int                      style = rng.below(4);
    std::vector<bool>        on(n, false);
    for (int i = 0; i < n; i++) on[(size_t)i] = style == 1 || (style == 3 && rng.chance(0.4));
    if (style == 2) on[(size_t)rng.below(n)] = true;
    bool                     quick = rng.chance(0.6);
    auto listed = [](const std::string& list, const char* name) {
        return ("," + list + ",").find(std::string(",") + name + ",") != std::string::npos;
    };
    for (int i = 0; i < n; i++) {
        if (!fixed.empty()) on[(size_t)i] = fixed == "all" || listed(fixed, names[i]);
        if (listed(without, names[i])) on[(size_t)i] = false;
    }
    technique_settings.clear();
    std::string shown;
    for (int i = 0; i < n; i++) {
        technique_settings.emplace_back(names[i], on[(size_t)i] ? "1" : "0");
        if (on[(size_t)i]) shown += std::string(" ") + names[i];
    }
    for (const char* o : {"mode-init", "rephase-int", "inprocess-int"})
        technique_settings.emplace_back(o, quick ? "3" : o[0] == 'i' ? "5000" : "1000");
    technique_settings.emplace_back("luby-base", quick ? "2" : "1024");
    return shown.empty() ? "none" : shown + (quick ? " (short intervals)" : "");
}

void addRandom(Instance& in, cnf::Rng& rng, int nv, int len)
{
    std::vector<int> c;
    for (int k = 0; k < len; k++) c.push_back(rng.lit(nv));
    in.log << "add";
    for (int l : c) in.log << " " << l;
    in.log << "\n";
    current = &in;
    in.t->add(c);
    for (int l : c) in.c->add(l);
    in.c->add(0);
    in.clauses.push_back(c);
}

// One sequence over 1 to 3 instances alive at once, calls interleaved among them.
void sequence(uint64_t seed, char layer, const std::string& fixed, const std::string& without, bool verbose)
{
    cnf::Rng    rng(seed);
    std::string techniques = setTechniques(rng, fixed, without);
    if (verbose) fprintf(stderr, "sequence %llu, techniques: %s\n", (unsigned long long)seed, techniques.c_str());
    int         n = rng.range(1, 3);
    std::vector<std::unique_ptr<Instance>> ins;
    std::vector<int>                       nvars;
    current_seed = seed;
    for (int i = 0; i < n; i++) {
        ins.emplace_back(new Instance(rng, layer));
        ins.back()->log << "techniques: " << techniques << "\n";
        nvars.push_back(rng.range(3, 40));
    }
    int steps = rng.range(5, 80);
    for (int s = 0; s < steps; s++) {
        int       i = rng.below(n);
        Instance& in = *ins[(size_t)i];
        if (rng.chance(0.02)) nvars[(size_t)i] += rng.range(1, 10);  // new variables later on
        int nv = nvars[(size_t)i];
        if (rng.chance(0.8)) {
            // Now and then a block of random 3-SAT near the threshold, for searches long enough
            // to reach the techniques' schedules.
            int block = rng.chance(0.04) ? (int)(4.2 * nv) : 1;
            for (int b = 0; b < block; b++)
                addRandom(in, rng, nv, block > 1 ? 3 : rng.chance(0.02) ? 0 : rng.range(1, rng.chance(0.1) ? 8 : 4));
        } else
            solveAndCompare(in, rng, nv);
    }
    for (auto& in : ins) solveAndCompare(*in, rng, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t seed = 1;
    long     count = 200;
    bool     verbose = false;
    char     layer = 'a';
    std::string fixed;    // the techniques of every sequence instead of random ones
    std::string without;  // techniques never switched on
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = strtoull(argv[++i], nullptr, 10);
        else if (strcmp(argv[i], "--sequences") == 0 && i + 1 < argc)
            count = strtol(argv[++i], nullptr, 10);
        else if (strcmp(argv[i], "--layer") == 0 && i + 1 < argc && strchr("icsa", argv[i + 1][0]) != nullptr)
            layer = argv[++i][0];
        else if (strcmp(argv[i], "--techniques") == 0 && i + 1 < argc)
            fixed = argv[++i];
        else if (strcmp(argv[i], "--without") == 0 && i + 1 < argc)
            without = argv[++i];
        else if (strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else {
            fprintf(stderr,
                    "usage: %s [--seed S] [--sequences N] [--layer ipasir|class|simp|any] [--techniques all|none|NAME,...]"
                    " [--without NAME,...] [--verbose]\n",
                    argv[0]);
            return 2;
        }
    }
    for (int sig : {SIGABRT, SIGSEGV, SIGFPE}) signal(sig, crashed);
    long failed = 0;
    for (long k = 0; k < count; k++) {
        uint64_t s = seed * 1000003ULL + (uint64_t)k;
        try {
            sequence(s, layer, fixed, without, verbose);
        } catch (const Failure& f) {
            failed++;
            printf("FAIL sequence seed %llu: %s\n", (unsigned long long)s, f.what.c_str());
        }
    }
    printf("%ld call sequences, %ld failing\n", count, failed);
    return failed == 0 ? 0 : 1;
}
