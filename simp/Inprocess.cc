#include <cstring>

#include "simp/SimpSolver.h"
#include "utils/Options.h"

using namespace Trevium;

// These options register after the core's (init_priority 201), so the listing of the options
// that were there before stays as it was.
#define TREVIUM_INPROC_OPT __attribute__((init_priority(202)))

static const char* _cat = "INPROC";

static BoolOption opt_xor TREVIUM_INPROC_OPT(
    _cat, "xor", "Find XOR constraints among the clauses and reason on them by Gauss-Jordan elimination (with a proof: sums of up to 5 variables).",
    false);
static IntOption opt_xor_size TREVIUM_INPROC_OPT(_cat, "xor-size", "Longest XOR constraint searched for among the clauses.", 5,
                                                 IntRange(3, 6));
static BoolOption opt_equiv TREVIUM_INPROC_OPT(_cat, "equiv", "Substitute equivalent literals (cycles of binary clauses).", false);
static BoolOption opt_probe TREVIUM_INPROC_OPT(_cat, "probe", "Probe the roots of the binary implication graph for failed literals.", false);
static Int64Option opt_probe_props TREVIUM_INPROC_OPT(_cat, "probe-props", "Propagations allowed to one probing pass.", 10000000,
                                                      Int64Range(0, INT64_MAX));
static BoolOption opt_probe_hbr TREVIUM_INPROC_OPT(_cat, "probe-hbr", "Learn the hyper-binary resolvents found while probing.", false);
static BoolOption opt_gates TREVIUM_INPROC_OPT(_cat, "gates", "Eliminate variables defined by gates with the gate's resolvents only.", false);
static BoolOption opt_inprocess TREVIUM_INPROC_OPT(_cat, "inprocess", "Simplify again at restarts during the search.", false);
static BoolOption opt_subsume TREVIUM_INPROC_OPT(
    _cat, "subsume", "Subsume and strengthen learnt and irredundant clauses by each other in the simplification rounds.", false);
static IntOption opt_subsume_effort TREVIUM_INPROC_OPT(_cat, "subsume-effort", "Subsumption steps per thousand propagations of the search.",
                                                      1000, IntRange(0, INT32_MAX));
static IntOption opt_subsume_size TREVIUM_INPROC_OPT(_cat, "subsume-size", "Longest clause taking part in the subsumption of learnt clauses.",
                                                    100, IntRange(2, INT32_MAX));
static BoolOption opt_lucky TREVIUM_INPROC_OPT(_cat, "lucky", "Try assignments of one sign in variable order before the search.", false);
static IntOption  opt_inprocess_int TREVIUM_INPROC_OPT(
    _cat, "inprocess-int", "Conflicts before the first simplification round; the k-th waits k times as long.", 5000,
    IntRange(1, INT32_MAX));

void SimpSolver::readInprocessOptions() {
    use_xor = opt_xor;
    xor_max_size = opt_xor_size;
    use_equiv = opt_equiv;
    use_probe = opt_probe;
    probe_budget = opt_probe_props;
    probe_hbr = opt_probe_hbr;
    use_gates = opt_gates;
    use_subsume = opt_subsume;
    use_lucky = opt_lucky;
    subsume_effort = opt_subsume_effort;
    subsume_max_size = opt_subsume_size;
    use_inprocess = opt_inprocess;
    inprocess_interval = opt_inprocess_int;
    next_inprocess = (uint64_t)inprocess_interval;
}

// The configurations of the core switch these techniques as well: on in `best`, off in `default`.
bool SimpSolver::applyConfig(const char* name, bool (*keep)(const char*, void*), void* ctx) {
    if (!Solver::applyConfig(name, keep, ctx)) return false;
    bool on = strcmp(name, "best") == 0;
    const struct {
        const char* option;
        bool SimpSolver::*field;
    } techniques[] = {
        {"xor", &SimpSolver::use_xor},         {"equiv", &SimpSolver::use_equiv},     {"probe", &SimpSolver::use_probe},
        {"probe-hbr", &SimpSolver::probe_hbr}, {"gates", &SimpSolver::use_gates},     {"subsume", &SimpSolver::use_subsume},
        {"inprocess", &SimpSolver::use_inprocess}, {"lucky", &SimpSolver::use_lucky},
    };
    for (const auto& t : techniques)
        if (keep == nullptr || !keep(t.option, ctx)) this->*t.field = on;
    return true;
}

// The occurrence lists and the clauses' abstractions come back for one round: the arena is
// compacted with the extra word on problem clauses, and every live problem clause is registered.
void SimpSolver::rebuildSimplification() {
    assert(!use_simplification);
    ca.extra_clause_field = true;
    garbageCollect();
    vec<Lit> dummy(1, lit_Undef);
    bwdsub_tmpunit = ca.alloc(dummy, false);

    use_simplification = true;
    remove_satisfied = false;
    n_occ.growTo(2 * nVars(), 0);
    touched.growTo(nVars(), 0);
    if (nVars() > 0) occurs.init(nVars() - 1);
    bwdsub_assigns = trail.size();
    for (Var v = 0; v < nVars(); v++)
        if (!frozen[v] && !isEliminated(v) && value(v) == l_Undef) elim_heap.insert(v);
    for (int i = 0; i < clauses.size(); i++)
        if (ca[clauses[i]].mark() == 0) registerClause(clauses[i]);
    // Everything is registered: only clauses stored from now on are pending.
    var_born.clear(true);
    registered_clauses = clauses.size();
}

// Learnt clauses are implied by the original formula, but once a variable is gone they would
// only keep deciding it: they leave with it.
void SimpSolver::removeLearntsWithEliminated() {
    int i, j;
    for (i = j = 0; i < learnts.size(); i++) {
        const Clause& c = ca[learnts[i]];
        bool          gone = false;
        for (int k = 0; k < c.size() && !gone; k++) gone = isEliminated(var(c[k]));
        if (gone)
            Solver::removeClause(learnts[i]);
        else
            learnts[j++] = learnts[i];
    }
    learnts.shrink(i - j);
}

// Rounds come at restarts, each after more conflicts than the one before, so that their cost
// stays a bounded share of the search.
bool SimpSolver::inprocess() {
    if (!use_inprocess || conflicts < next_inprocess || !ok) return ok;
    inprocess_rounds++;
    next_inprocess = conflicts + (uint64_t)inprocess_interval * (uint64_t)(inprocess_rounds + 1);
    cancelUntil(0);
    if (!simplify()) return false;
    if (use_subsume && !use_simplification && !subsumeLearnts()) return false;

    // With clauses still to come from the caller, variables stay as they are.
    if (incremental || use_simplification || !rounds_eliminate || !(use_elim || use_equiv || use_xor))
        return (!use_probe || probeFailedLiterals()) && simplify();

    vec<Var> extra_frozen;
    for (int i = 0; i < assumptions.size(); i++) {
        Var v = var(assumptions[i]);
        if (frozen[v]) continue;
        frozen[v] = 1;
        extra_frozen.push(v);
    }
    rebuildSimplification();
    if (!simplificationLoop()) ok = false;
    removeLearntsWithEliminated();
    releaseSimplification();
    for (int i = 0; i < extra_frozen.size(); i++) frozen[extra_frozen[i]] = 0;
    if (verbosity >= 2)
        printf("c inprocessing round %d: %d eliminated, %d substituted, %d failed literals, %d subsumed, %d strengthened\n",
               inprocess_rounds, eliminated_vars, substituted_vars, failed_literals, subsumed_clauses, strengthened_clauses);
    return ok && simplify();
}
