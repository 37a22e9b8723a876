// A byte-coded sequence of library calls on one solver: new variables, clauses, assumptions,
// solving under budgets, interrupts, incremental mode, and the preprocessing solver's elimination.
// Every answer is checked here against brute force over at most 12 variables: a model must
// satisfy every clause added and every assumption, a refutation must have no such model, and the
// failed assumptions must be negated assumptions that the clauses refute by themselves.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "simp/SimpSolver.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes                         in{data, size};
    int                           flags = in.next();
    if (flags < 0) return 0;
    SimpSolver                    S;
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
            int              len = in.next();
            std::vector<int> c;
            for (int k = 0; len >= 0 && k < len % 5; k++) {
                int b = in.next();
                if (b < 0) break;
                c.push_back((b % max_vars + 1) * (b & 128 ? -1 : 1));
            }
            bool eliminated = false;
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
                    Lit  p = S.conflict[i];
                    int  d = sign(p) ? -(var(p) + 1) : var(p) + 1;
                    bool assumed = false;
                    for (int a : as) assumed = assumed || a == -d;
                    check(assumed);
                    failed.push_back(-d);
                }
                check(!satisfiable(added, failed, S.nVars()));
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
    return 0;
}
