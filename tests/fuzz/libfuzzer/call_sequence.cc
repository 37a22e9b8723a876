// A byte-coded sequence of library calls, either on one preprocessing solver (new variables,
// clauses, assumptions, budgets, interrupts, incremental mode, elimination) or through the C
// interfaces on up to three instances at once (ipasir_* and trevium_*: options, conflict and
// propagation limits, a terminate callback, learnt clauses, release). The search techniques and
// inprocessing are switched on by the input too. Every answer is checked here against brute force
// over at most 12 variables: a model must satisfy every clause added and every assumption, a
// refutation must have no such model, the failed assumptions must be negated assumptions that the
// clauses refute by themselves, and a learnt clause must follow from the clauses.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "simp/SimpSolver.h"
#include "trevium/trevium.h"
#include "tests/fuzz/libfuzzer/techniques.h"

using namespace Trevium;

namespace {

const int max_vars = 12;

struct Bytes {
    const uint8_t* p;
    size_t         n;
    int next() { return n > 0 ? (n--, *p++) : -1; }
};

bool satisfiable(const std::vector<std::vector<int>>& cls, const std::vector<int>& units, int nvars)
{
    for (uint32_t a = 0; a < (1u << nvars); a++) {
        auto val = [&](int l) { return (((a >> (std::abs(l) - 1)) & 1) != 0) == (l > 0); };
        bool ok = true;
        for (int u : units) ok = ok && val(u);
        for (size_t i = 0; ok && i < cls.size(); i++) {
            bool sat = false;
            for (int l : cls[i]) sat = sat || val(l);
            ok = sat;
        }
        if (ok) return true;
    }
    return false;
}

#define check(cond)                                                                   \
    do {                                                                              \
        if (!(cond)) {                                                                \
            fprintf(stderr, "call_sequence: %s fails at line %d\n", #cond, __LINE__); \
            abort();                                                                  \
        }                                                                             \
    } while (0)

Lit litOf(int d) { return mkLit(std::abs(d) - 1, d < 0); }

// Up to len % 5 literals over the first max_vars variables.
std::vector<int> literals(Bytes& in, int len, int nvars)
{
    std::vector<int> c;
    for (int k = 0; len >= 0 && k < len % 5; k++) {
        int b = in.next();
        if (b < 0) break;
        c.push_back((b % nvars + 1) * (b & 128 ? -1 : 1));
    }
    return c;
}

void checkFailed(const std::vector<std::vector<int>>& added, const std::vector<int>& as,
                 const std::vector<int>& failed, int nvars)
{
    for (int f : failed) {
        bool assumed = false;
        for (int a : as) assumed = assumed || a == f;
        check(assumed);
    }
    check(!satisfiable(added, failed, nvars));
}

void simpSequence(Bytes& in, int flags, int mask)
{
    SimpSolver                    S(techniqueOptions(mask));
    std::vector<std::vector<int>> added;  // the clauses as the caller gave them
    S.verbosity = 0;
    if (flags & 1) S.setIncrementalMode();
    if (flags & 2) S.eliminate(true);  // no preprocessing at all
    S.mdm_rnds = (flags >> 2) & 3;
    if (flags & 16) S.use_asymm = true;
    bool simp_every_call = (flags & 32) != 0;
    int  calls = 0;

    for (int op; (op = in.next()) >= 0 && calls < 8;) {
        switch (op % 6) {
        case 0:  // new variable
            if (S.nVars() < max_vars) S.newVar();
            break;
        case 1:
        case 2: {  // clause of up to 4 literals, creating the variables it names
            std::vector<int> c = literals(in, in.next(), max_vars);
            bool             eliminated = false;
            for (int l : c) {
                while (std::abs(l) > S.nVars()) S.newVar();
                eliminated = eliminated || S.isEliminated(std::abs(l) - 1);
            }
            if (eliminated) break;  // a clause over an eliminated variable is a misuse
            vec<Lit> ps;
            for (int l : c) ps.push(litOf(l));
            S.addClause(ps);
            added.push_back(c);
            break;
        }
        case 3:
        case 4: {  // solve under assumptions, within a budget or not
            int              k = in.next();
            int              budget = in.next();
            std::vector<int> as;
            for (int j = 0; k >= 0 && j < k % 4; j++) {
                int b = in.next();
                if (b < 0 || S.nVars() == 0) break;
                int v = b % S.nVars();
                if (S.isEliminated(v)) continue;
                as.push_back((v + 1) * (b & 128 ? -1 : 1));
            }
            vec<Lit> ps;
            for (int a : as) {
                S.setFrozen(std::abs(a) - 1, true);
                ps.push(litOf(a));
            }
            if (budget >= 0 && budget % 3 == 0) S.setConfBudget(budget / 3);
            else S.budgetOff();
            calls++;
            lbool st = S.solveLimited(ps, calls == 1 || simp_every_call, false);
            S.budgetOff();
            if (st == l_Undef) break;
            bool expect = satisfiable(added, as, S.nVars());
            check((st == l_True) == expect);
            if (st == l_True) {
                for (const auto& c : added) {
                    bool sat = false;
                    for (int l : c) sat = sat || S.modelValue(litOf(l)) == l_True;
                    check(sat);
                }
                for (int a : as) check(S.modelValue(litOf(a)) == l_True);
            } else {
                std::vector<int> failed;
                for (int i = 0; i < S.conflict.size(); i++) {
                    Lit p = S.conflict[i];
                    failed.push_back(sign(p) ? var(p) + 1 : -(var(p) + 1));
                }
                checkFailed(added, as, failed, S.nVars());
            }
            break;
        }
        default:  // an interrupt the next call must not keep, or a top-level simplification
            if (op & 8) {
                S.interrupt();
                S.clearInterrupt();
            } else
                S.simplify();
            break;
        }
    }
}

// One instance of the C interfaces and what its caller has given it.
struct Instance {
    void*                         s = nullptr;
    std::vector<std::vector<int>> added;
    int                           nvars = 0;  // highest variable named
    int                           state = 0;  // the last answer, 0 after new input
    int                           polls = 0, stop_after = -1;  // the terminate callback's state
    std::vector<std::vector<int>> learnt;
};

int terminateAfter(void* data)
{
    Instance* I = static_cast<Instance*>(data);
    return I->stop_after >= 0 && ++I->polls > I->stop_after;
}

void learnt(void* data, int* clause)
{
    Instance*        I = static_cast<Instance*>(data);
    std::vector<int> c;
    while (*clause != 0) c.push_back(*clause++);
    check(c.size() <= 3);
    if (I->learnt.size() < 64) I->learnt.push_back(c);
}

void open(Instance& I, int flags, int opts, int mask)
{
    I = Instance();
    I.s = ipasir_init();
    check(I.s != nullptr);
    for (const auto& [name, value] : techniqueSettings(mask))
        check(trevium_set_option(I.s, name, std::to_string((long long)value).c_str()) == 0);
    if (opts & 1) check(trevium_set_option(I.s, "incremental", "1") == 0);
    if (opts & 2) check(trevium_set_option(I.s, "mdm", std::to_string((flags >> 2) & 3).c_str()) == 0);
    if (opts & 4) check(trevium_set_option(I.s, "asymm", "on") == 0);
    if (opts & 8) check(trevium_set_option(I.s, "rnd-freq", "0.5") == 0);
    if (opts & 16) check(trevium_set_option(I.s, "phase-saving", "0") == 0);
    check(trevium_set_option(I.s, "no-such-option", "1") == -1);
    check(trevium_set_option(I.s, "mdm", "-1") == -1);
    if (opts & 32) ipasir_set_learn(I.s, &I, 3, learnt);
}

void cSolve(Instance& I, Bytes& in)
{
    int              k = in.next();
    int              limit = in.next();
    std::vector<int> as;
    for (int j = 0; k >= 0 && j < k % 4; j++) {
        int b = in.next();
        if (b < 0) break;
        int a = (b % max_vars + 1) * (b & 128 ? -1 : 1);
        as.push_back(a);
        ipasir_assume(I.s, a);
        if (std::abs(a) > I.nvars) I.nvars = std::abs(a);
    }
    I.stop_after = -1;
    if (limit >= 0) {
        if (limit % 4 == 0) trevium_limit_conflicts(I.s, limit / 4);
        if (limit % 4 == 1) trevium_limit_propagations(I.s, limit * 4);
        if (limit % 4 == 2) I.stop_after = limit / 4, I.polls = 0;
    }
    ipasir_set_terminate(I.s, &I, I.stop_after >= 0 ? terminateAfter : nullptr);
    int64_t before = trevium_conflicts(I.s);
    int     st = ipasir_solve(I.s);
    check(trevium_conflicts(I.s) >= before);
    I.state = st;
    check(st == 0 || st == 10 || st == 20);
    // A late option is refused and leaves the instance as it was.
    check(trevium_set_option(I.s, "mdm", "1") == -1);
    for (const auto& c : I.learnt) {
        std::vector<int> neg;
        for (int l : c) neg.push_back(-l);
        check(!satisfiable(I.added, neg, I.nvars));
    }
    I.learnt.clear();
    if (st == 0) return;
    check((st == 10) == satisfiable(I.added, as, I.nvars));
    if (st == 10) {
        auto holds = [&](int l) {
            int v = ipasir_val(I.s, l);
            check(v == l || v == -l);
            return v == l;
        };
        for (const auto& c : I.added) {
            bool sat = false;
            for (int l : c) sat = sat || holds(l);
            check(sat);
        }
        for (int a : as) check(holds(a));
        return;
    }
    std::vector<int> failed;
    for (int a : as)
        if (ipasir_failed(I.s, a)) failed.push_back(a);
    checkFailed(I.added, as, failed, I.nvars);
}

void cSequence(Bytes& in, int flags, int mask)
{
    Instance all[3];
    Instance* I = &all[0];
    open(*I, flags, in.next(), mask);
    int solves = 0;

    for (int op; (op = in.next()) >= 0 && solves < 10;) {
        switch (op % 7) {
        case 0: {  // another instance, made when it is not there yet
            I = &all[(op >> 3) % 3];
            if (I->s == nullptr) open(*I, flags, in.next(), mask);
            break;
        }
        case 1:
        case 2: {
            std::vector<int> c = literals(in, in.next(), max_vars);
            for (int l : c) {
                ipasir_add(I->s, l);
                if (std::abs(l) > I->nvars) I->nvars = std::abs(l);
            }
            ipasir_add(I->s, 0);
            I->added.push_back(c);
            I->state = 0;
            break;
        }
        case 3:
        case 4:
            solves++;
            cSolve(*I, in);
            break;
        case 5: {  // answers asked for in the wrong state are refused, not made up
            int l = (op >> 3) % max_vars + 1;
            if (I->state != 10) check(ipasir_val(I->s, l) == 0);
            if (I->state != 20) check(ipasir_failed(I->s, l) == 0);
            check(std::string(trevium_error(I->s)).size() < 200);
            break;
        }
        default:  // release this instance; the first one is made again
            if (I != &all[0]) {
                ipasir_release(I->s);
                I->s = nullptr;
                I = &all[0];
            }
            break;
        }
    }
    for (Instance& J : all)
        if (J.s != nullptr) ipasir_release(J.s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    int   flags = in.next();
    if (flags < 0) return 0;
    int mask = 0;
    if (flags & 128) {
        int lo = in.next(), hi = in.next();
        mask = (lo < 0 ? 0 : lo) | (hi < 0 ? 0 : hi) << 8;
    }
    if (flags & 64)
        cSequence(in, flags, mask);
    else
        simpSequence(in, flags, mask);
    return 0;
}
