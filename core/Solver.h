#ifndef Trevium_Solver_h
#define Trevium_Solver_h

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "core/BoundedQueue.h"
#include "core/SolverOptions.h"
#include "core/SolverStatistics.h"
#include "core/SolverTypes.h"
#include "core/MultipleDecisions.h"
#include "core/Sharing.h"
#include "mtl/Alg.h"
#include "mtl/CompactVec.h"
#include "mtl/Heap.h"
#include "mtl/Vec.h"
#include "utils/Error.h"
#include "utils/Options.h"

#ifndef TREVIUM_TRACING
#define TREVIUM_TRACING 0
#endif

namespace Trevium {

// The options and the counters are the first two groups of the solver's state
// (core/SolverOptions.h, core/SolverStatistics.h), read as fields. Options are set before the
// first solving call.
class Solver : public SolverOptions, public SolverStatistics {
public:
    explicit Solver(const SolverOptions& options = SolverOptions());
    virtual ~Solver();

    // Building the formula. Whoever loads the input calls endOfInput() once after its last clause:
    // until then clauses are stored in a batch, watched (and registered with the preprocessor)
    // when the input ends, and input clauses are not written to the proof. Every solving call
    // ends the input first, so a caller that never calls it loses nothing but the batching.
    virtual void endOfInput();
    // The preprocessor keeps state per variable and per clause: it overrides both.
    virtual Var  newVar(bool sign = true, bool dvar = true);
    virtual bool addClause_(vec<Lit>& ps);
    bool addClause(const vec<Lit>& ps);
    bool addEmptyClause();
    bool addClause(Lit p);
    bool addClause(Lit p, Lit q);
    bool addClause(Lit p, Lit q, Lit r);

    // Solving.
    bool  simplify();
    lbool solve_();
    // Throws Error (kind Usage) for a solving call the settings refuse: incremental mode with
    // proof output, or proof output after the call that closed the proof.
    void  checkSolvingCall() const;
    lbool solveLimited(const vec<Lit>& assumps);
    // Unit propagation of the assumptions in turn, each on a level of its own, over the clauses
    // stored so far, learnt ones included; the solver is back on level 0 afterwards, with the
    // saved phases of the assigned variables kept as 'saving' says (the meaning of phase-saving).
    // 'implied' receives the literals assigned above level 0 in their order, the assumptions among
    // them, up to a conflict. False on a conflict or an assumption false on level 0 (or a refuted
    // formula), which leaves 'implied' as far as it went. No assumption may be eliminated.
    bool  propagateUnder(const vec<Lit>& assumps, vec<Lit>& implied, int saving);
    bool  okay() const { return ok; }

    // DIMACS export of the current problem clauses.
    void toDimacs(FILE* f, const vec<Lit>& assumps);
    void toDimacs(const char* file, const vec<Lit>& assumps);
    void toDimacs(FILE* f, Clause& c, vec<Var>& map, Var& max);

    // Variable mode.
    void setDecisionVar(Var v, bool b);
    // A caller's phase for v: every later decision on v assigns p, whatever the saved phases say.
    void setUserPhase(Lit p);

    // Read state.
    lbool value(Var x) const { return assigns[x]; }
    lbool value(Lit p) const { return assigns[var(p)] ^ sign(p); }
    lbool modelValue(Var x) const { return model[x]; }
    lbool modelValue(Lit p) const { return model[var(p)] ^ sign(p); }
    int   nAssigns() const { return trail.size(); }
    int   nClauses() const { return clauses.size(); }
    int   nLearnts() const { return learnts.size(); }
    int   nVars() const { return vardata.size(); }
    int   nFreeVars() const {
        return (int)dec_vars - (trail_lim.size() == 0 ? trail.size() : trail_lim[0]);
    }

    // Resource constraints.
    void setConfBudget(int64_t x) { conflict_budget = conflicts + x; }
    void setPropBudget(int64_t x) { propagation_budget = propagations + x; }
    void setDecBudget(int64_t x) { decision_budget = decisions + x; }
    void budgetOff() { conflict_budget = propagation_budget = decision_budget = -1; }
    void interrupt() { asynch_interrupt = true; }
    void clearInterrupt() { asynch_interrupt = false; }

    // An embedding caller's hooks: asked whether to stop while the search and the preprocessor
    // run, and told of every learnt clause of at most learn_max_size literals.
    int  (*terminate_hook)(void* data) = nullptr;
    void* terminate_data = nullptr;
    void (*learn_hook)(void* data, const vec<Lit>& clause) = nullptr;
    void* learn_data = nullptr;
    int   learn_max_size = 0;
    bool  interrupted() {
        if (terminate_hook != nullptr && terminate_hook(terminate_data)) asynch_interrupt = true;
        return asynch_interrupt;
    }

    // Parallel search (core/Sharing.cc). While a solver is one thread of a parallel search, its
    // port takes its short learnt clauses to the others, and at restarts brings theirs.
    SharingPort* sharing = nullptr;
    // The formula as simplified on level 0, and the assumptions of the current call, for copies.
    // False if an interrupt came first.
    bool prepareCopy(FormulaCopy& f) const;
    // Gives 'to', a solver without variables, the variables and clauses of 'f', made by this one.
    // 'phases' sets the copy's saved phases: 0 these, 1 their opposites, 2 drawn from 'seed'.
    // False if an interrupt left the copy unfinished.
    bool copyFormulaTo(Solver& to, const FormulaCopy& f, int phases, double seed) const;
    static const char* const parallelProofRefusal;

    // Memory management.
    virtual void garbageCollect();

    // The schedules derived from the options, set once by the first solving call.
    virtual void deriveSchedules();
    bool schedulesStarted = false;

    // A simplification round between two restarts (none in the core); false on a refutation.
    virtual bool inprocess() { return true; }
    void checkGarbage(double gf);
    void checkGarbage();

    // Incremental mode.
    void setIncrementalMode();
    void initNbInitialVars(int nb);
    void printIncrementalStats();
    bool isSelector(Var v) const { return incremental && v > nbVarsInitialFormula; }

    // Multiple decision making.
    void mdm_alloc(const int& vars);

    // Up to 'count' variables to split the formula on, by a lookahead at the top level.
    void pickSplitVariables(int count, vec<Var>& picked);

    // Proof output (DRUP).
    void openProof(const char* path);
    void closeProof();
    void proofAdd(const Lit* lits, int n);
    void proofDelete(const Lit* lits, int n);
    void proofAdd(const vec<Lit>& ps) { proofAdd((const Lit*)ps, ps.size()); }
    void proofDelete(const vec<Lit>& ps) { proofDelete((const Lit*)ps, ps.size()); }
    void proofEmpty();

    // Results and reporting.
    vec<lbool> model;
    vec<Lit>   conflict;
    int        verbosity;
    int        verbEveryConflicts;
    int        showModel;
    bool       lastRestartLine;  // the "c last restart" line after a satisfiable search (the program's)
    bool       rnd_pol;

    // Proof output.
    FILE*        certifiedOutput;
    bool         certifiedUNSAT;  // a proof is being written
    bool         proofError;  // a proof line could not be written; the trace is incomplete
    bool         proofClosed; // the trace ended with a solving call; later calls are refused until cleared

    // Sizes: decision variables, literals of the problem and of the learnt clauses.
    uint64_t dec_vars, clauses_literals, learnts_literals;

protected:
    long     nextReduceRound;
    uint64_t reduceAt;  // with reduce-sqrt: the conflict count of the next reduction

    struct VarData {
        CRef reason;
        int  level;
    };
    static inline VarData mkVarData(CRef cr, int l) {
        VarData d = {cr, l};
        return d;
    }

public:
    struct Watcher {
        CRef cref;
        Lit  blocker;
        Watcher(CRef cr, Lit p) : cref(cr), blocker(p) {}
        bool operator==(const Watcher& w) const { return cref == w.cref; }
        bool operator!=(const Watcher& w) const { return cref != w.cref; }
    };

    typedef CompactVec<Watcher> WatchList;

    struct WatcherDeleted {
        const ClauseAllocator& ca;
        WatcherDeleted(const ClauseAllocator& _ca) : ca(_ca) {}
        bool operator()(const Watcher& w) const { return ca[w.cref].mark() == 1; }
    };

protected:
    struct VarOrderLt {
        const vec<double>& activity;
        bool operator()(Var x, Var y) const { return activity[x] > activity[y]; }
        VarOrderLt(const vec<double>& act) : activity(act) {}
    };

    // Search state, activities, watches and clause lists.
    bool        ok;
    double      cla_inc;
    vec<double> activity;
    double      var_inc;
    OccLists<Lit, WatchList, WatcherDeleted> watches;
    OccLists<Lit, WatchList, WatcherDeleted> watchesBin;
    vec<CRef>   clauses;
    vec<CRef>   learnts;

    // Assignment and trail.
    vec<lbool>   assigns;
    vec<char>    polarity;
    vec<char>    decision;
    vec<Lit>     trail;
    vec<int>     trail_lim;
    vec<VarData> vardata;
    int          qhead;
    int          simpDB_assigns;
    int64_t      simpDB_props;
    vec<Lit>     assumptions;
    Heap<VarOrderLt> order_heap;
    double       progress_estimate;
    bool         remove_satisfied;

    // Analysis, arena and restart state.
    vec<unsigned int> permDiff;
    vec<Lit>          lastDecisionLevel;
    ClauseAllocator   ca;
    int               nbclausesbeforereduce;
    bqueue<unsigned int> trailQueue, lbdQueue;
    float             sumLBD;
    // The focused mode's restarts by moving averages of the LBD (core/RestartEma.cc).
    struct LbdAverage {
        double alpha, biased, unweighted;
        void   start(double window);
        void   update(double lbd);
        double value() const;
    };
    LbdAverage lbdFast, lbdSlow;
    vec<char>         seen;
    vec<Lit>          analyze_stack;
    vec<Lit>          analyze_toclear;
    vec<Lit>          add_tmp;
    unsigned int      MYFLAG;

    // True from construction until endOfInput(). Problem clauses stored meanwhile wait here for
    // their watchers, attached in their order when the input ends (or a unit is read), so that
    // the lists come out as if each clause had been attached at once but each list is allocated
    // once per batch.
    bool      loading;
    vec<CRef> pending_attach;
    vec<int>  attach_count;
    // Every stored clause is watched: after the input, or while it is read at a unit.
    bool inputAttached() const { return pending_attach.size() == 0; }

    // Budgets and interruption. The flag is atomic: a signal handler or another thread sets it.
    int64_t conflict_budget;
    int64_t propagation_budget;
    int64_t decision_budget;
    std::atomic<bool> asynch_interrupt;

    // Incremental solving.
    int    nbVarsInitialFormula;
    double totalTime4Sat, totalTime4Unsat;
    int    nbSatCalls, nbUnsatCalls;

    // Multiple decision making: state.
    int         numPVs;
    int         numFree;
    int         ref_vars;
    uVectorPair v_score;
    vectorPair  mdm_order;
    vec<bool>   mdm_frozen;
    vec<bool>   lock;
    vec<bool>   candSeen;
    vec<int>    free_decs;

    // Modes: the current one and when it ends; the stable mode's restart sequence.
    bool     stable;
    uint64_t modeSwitchAt;
    double   modeLength;
    double   focusedVarDecay;
    uint64_t lubyIndex;
    uint64_t lubyLimit;
    // Modes measured in propagations: the current mode's end, and where it began.
    uint64_t modeSwitchTicksAt;
    uint64_t modeStartTicks;

    // Phases: target (longest conflict-free trail since the last rephase) and best (largest).
    vec<char> targetPhase;
    vec<char> bestPhase;
    int       targetAssigned;
    int       bestAssigned;
    uint64_t  rephaseAt;
    uint64_t  rephaseCount;
    bool      uniformSearch;  // a random-looking formula: the uniform schedule (uniformCover)

    // Local search: its random state and the search work it is proportional to.
    uint64_t walkSeed;
    uint64_t walkPropsMark;
    // The adaptive budget: its share of the full budget, and the fewest falsified clauses a walk left.
    double   walkScale;
    int      walkBestFalsified;

    // The focused mode's queue (core/Vmtf.cc): every variable, in the order of its last bump (the
    // latest last), with the bump's stamp. Above 'vmtfSearch' every variable is assigned.
    vec<Var>      vmtfPrev, vmtfNext;
    vec<uint64_t> vmtfStamp;
    Var           vmtfFirst, vmtfLast, vmtfSearch;
    uint64_t      vmtfStamps;
    bool          vmtfLive;  // the queue holds the variables and follows new ones
    vec<Var>      vmtfBumped;

    // Reason-side bumping (core/BumpReasons.cc): the decisions per conflict on average, the
    // conflicts still to wait and the wait after the next conflict with too many reason variables.
    double   reasonDecisionRate;
    uint64_t reasonDecisionsMark;
    uint64_t reasonBumpWait;
    uint64_t reasonBumpDelay;
    vec<Var> reasonVars;

    // Shrinking (core/Shrink.cc), per decision level: the literals of the level's block still to
    // resolve, the block's state and the literal it shrinks to; per variable the block marks.
    vec<int>  shrinkOpen;
    vec<char> shrinkState;
    vec<Lit>  shrinkUip;
    vec<char> shrinkMark;
    vec<Var>  shrinkMarked;
    vec<int>  shrinkLevels;

    // Vivification: schedule, the search work it is proportional to, where it goes on.
    uint64_t vivifyAt;
    uint64_t vivifyPropsMark;
    int      vivifyNext;
    int      vivifyIrredNext;
    double   vivifyIrredScale;  // the share of the budget the problem clauses' next round gets
    vec<Lit> vivify_lits;

    // Propagation and the trail.
    void     insertVarOrder(Var x);
    Lit      pickBranchLit();
    void     newDecisionLevel() { trail_lim.push(trail.size()); }
    void     uncheckedEnqueue(Lit p, CRef from = CRef_Undef);
    void     uncheckedEnqueue(Lit p, int level, CRef from);
    void     traceAssign(Lit p);
    bool     enqueue(Lit p, CRef from = CRef_Undef);
    CRef     propagate();
    template <bool Chrono, bool Incremental, bool Resume>
    CRef     propagateWith();
    void     cancelUntil(int level, bool savePolarity = true);  // false: probes leave the saved phases alone
    int      decisionLevel() const { return trail_lim.size(); }
    uint32_t abstractLevel(Var x) const { return 1u << (level(x) & 31); }
    CRef     reason(Var x) const { return vardata[x].reason; }
    int      level(Var x) const { return vardata[x].level; }

    // The decision queue of focused mode.
    bool vmtfActive() const { return vmtfFocused && !stable; }
    void vmtfStart();
    void vmtfAppend(Var v);
    void vmtfMoveToLast(Var v);
    void vmtfBump();
    Var  vmtfNextVar();
    // Bumps an analysed variable in the heuristic of the current mode: the queue if 'toQueue'
    // (vmtfActive(), read once by the caller for all its variables).
    void bumpVar(Var v, bool toQueue) {
        if (toQueue)
            vmtfBumped.push(v);
        else
            varBumpActivity(v);
    }
    void bumpReasonSide(const vec<Lit>& learnt);
    void shrinkLearnt(vec<Lit>& learnt);
    // Each try walks the trail per block: where few clauses shrink (random formulas) the walks
    // cost more than they save, so it is then tried on one conflict in 16, which keeps the rate
    // up to date.
    bool shrinkPays() const {
        return shrinkTries < 1024 || shrunkClauses * 100 >= (uint64_t)shrinkRate * shrinkTries || (conflicts & 15) == 0;
    }
    void shrinkStep(Lit t, uint32_t abstract_levels);

    // Conflict analysis.
    void analyze(CRef confl, vec<Lit>& out_learnt, vec<Lit>& selectors, int& out_btlevel,
                 unsigned int& nblevels, unsigned int& szWithoutSelectors);
    void analyzeFinal(Lit p, vec<Lit>& out_conflict);
    bool litRedundant(Lit p, uint32_t abstract_levels);
    void minimisationWithBinaryResolution(vec<Lit>& out_learnt);
    unsigned int computeLBD(const vec<Lit>& lits, int end = -1);
    // The levels of a clause, counted up to 'limit'.
    unsigned int computeLBD(const Clause& c, unsigned int limit);
    template <class Lits>
    unsigned int countLevels(const Lits& lits, int n, int end, unsigned int limit);
    void varDecayActivity() { var_inc *= (1 / var_decay); }
    void varBumpActivity(Var v) { varBumpActivity(v, var_inc); }
    void varBumpActivity(Var v, double inc);
    void claDecayActivity() { cla_inc *= (1 / clause_decay); }
    void claBumpActivity(Clause& c);

    // Sharing: a learnt clause worth sending, and the exchange at a restart on level 0 (false
    // when an imported clause refutes the formula).
    void   exportClause(const vec<Lit>& c, unsigned int lbd);
    bool   exchangeShared();
    void   relocShared();
    // An imported clause counts as used the first time conflict analysis meets it.
    void noteShared(CRef cr) {
        if (sharing != nullptr && sharing->takeUnused(cr)) sharedUsed++;
    }

    // Search and restarts.
    lbool  search(int nof_conflicts);
    void   learnFrom(CRef confl, vec<Lit>& learnt_clause, vec<Lit>& selectors, bool& blocked);
    lbool  decide();
    void   initTechniques();
    void   startSchedules();
    void   startTechniques();
    bool   restartDue(int conflictC);
    void   startLbdAverages();
    void   updateLbdAverages(unsigned lbd);
    bool   lbdAveragesRestartDue(int conflictC);
    void   restart();
    void   switchModeIfDue();
    bool   modeSwitchDue() const;
    int    reuseTrailLevel(int from);
    void   printModeLine() const;
    static uint64_t luby(uint64_t i);

    // Phases and rephasing.
    // Per variable the sign a caller fixed for decisions, or 2; empty until a caller fixes one.
    vec<char> userPhase;
    bool      phaseOf(Var v, bool own) const { return v < userPhase.size() && userPhase[v] != 2 ? userPhase[v] : own; }
    bool      decisionPhase(Var v) const { return phaseOf(v, stable && targetPhases ? targetPhase[v] : polarity[v]); }
    void savePhases(int n);
    void copySavedPhases(vec<char>& phases);
    bool rephaseDue() const { return rephasing && conflicts >= rephaseAt && (!rephaseStable || !modes || stable); }
    void rephase();

    // Local search.
    bool localSearch(bool fixedBudget);
    void adaptWalkBudget(int falsified);
    bool satisfiesClauses(const vec<char>& phases) const;

    // Reduction schedule and the tiered reduction.
    bool reduceDue() const;
    bool sqrtSchedule() const { return reduceSqrt || uniformSearch; }
    void reduce();
    void reduceTiers();
    void markUsed(Clause& c);

    // Vivification.
    bool vivifyDue() const { return (vivification || vivifyIrred) && conflicts >= vivifyAt; }
    bool vivify();
    bool vivifyRound(vec<CRef>& list, int& next, uint64_t budget);
    bool vivifyClause(CRef cr, vec<Lit>& out);
    void vivifyAnalyze(CRef from, Lit implied, vec<Lit>& out);

    // Chronological backtracking (core/Chrono.cc). A conflict is met on the highest level of its
    // clause, which may lie below the current one: Refuted on level 0, Repaired when one literal
    // alone is on that level (the solver went back below it and that literal is implied now),
    // otherwise Analyse, with the solver back on that level.
    enum class ConflictLevel { Refuted, Repaired, Analyse };
    ConflictLevel backToConflictLevel(CRef confl);
    int           chronoTarget(int backjump);
    int           impliedLevel(const Clause& c) const;
    void          watchHighest(CRef cr);
    void          cancelKeeping(int level, bool savePolarity);

    // Eager subsumption of the latest learnt clauses; the lowest LBD among those removed.
    unsigned eagerSubsumeRecent(const vec<Lit>& learnt);
    double progressEstimate() const;
    bool   withinBudget() const;
    void   printSearchHeader() const;
    void   printProgressLine() const;

    // Database reduction and top-level simplification.
    void reduceDB();
    void removeSatisfied(vec<CRef>& cs);
    void rebuildOrderHeap();

    struct reduceDB_lt {
        ClauseAllocator& ca;
        reduceDB_lt(ClauseAllocator& ca_) : ca(ca_) {}
        bool operator()(CRef x, CRef y) const;
    };
    // The tiers' candidates by LBD and then size, the worst first (reduce-by-size).
    struct reduceBySize_lt {
        ClauseAllocator& ca;
        bool operator()(CRef x, CRef y) const;
    };

    // Clause store.
    void attachClause(CRef cr);
    void attachNow(CRef cr);
    void attachPending();
    void prefetchWatchHeaders(CRef cr) const;
    void prefetchWatchEnds(CRef cr) const;
    void detachClause(CRef cr, bool strict = false);
    void removeClause(CRef cr);
    bool locked(const Clause& c) const;
    bool satisfied(const Clause& c) const;
    void relocAll(ClauseAllocator& to);

    // Trace printers, for verbosity 4 in a tracing build (-DTREVIUM_TRACE=ON); other builds compile
    // the traces away, so that the hot paths do not test for them.
    bool tracing() const { return TREVIUM_TRACING && verbosity == 4; }
    void printLit(Lit l);
    void printClause(CRef c);
    void printClause(Clause& c);
    void printLearnt(vec<Lit>& lits);
    void printLearntLit(Lit l);

    // Multiple decision making.
    void VAR_order();
    void hist(vec<CRef>& cnf, bool rst);
    void clause_hist(CRef from);
    void MDM_init();
    void MDM();
    void find_decs();
    bool valid(WatchList& bins);
    bool depFreeze(WatchList& ws, const Var& cand);
    bool depFreeze_init(WatchList& ws, const Var& cand);
    bool freezeClause(const Clause& c, const Var& cand);
    void pumpFrozen();
    void elect(Var cand, Lit dec);
    void closeRound();
    void printLits(Lit* lits, const int& n);
    void printWL(WatchList& ws);
    void print_wt_clause_set(const Var& v);

    static double drand(double& seed) {
        seed *= 1389796;
        int q = (int)(seed / 2147483647);
        seed -= (double)q * 2147483647;
        return seed / 2147483647;
    }

    static inline int irand(double& seed, int size) { return (int)(drand(seed) * size); }
};

// Interval arithmetic saturates: every option value is legal, none may overflow the counters.
static inline int saturatingAdd(int a, int b) { return (b > 0 && a > INT32_MAX - b) ? INT32_MAX : a + b; }

//=================================================================================================
// Inline members of the hot paths.

inline void Solver::insertVarOrder(Var x) {
    if (!order_heap.inHeap(x) && decision[x]) order_heap.insert(x);
    if (vmtfLive && vmtfStamp[x] > vmtfStamp[vmtfSearch]) vmtfSearch = x;
}

inline void Solver::varBumpActivity(Var v, double inc) {
    if ((activity[v] += inc) > 1e100) {
        for (int i = 0; i < nVars(); i++) activity[i] *= 1e-100;
        var_inc *= 1e-100;
    }
    if (order_heap.inHeap(v)) order_heap.decrease(v);
}

inline void Solver::claBumpActivity(Clause& c) {
    if ((c.activity() += cla_inc) > 1e20) {
        for (int i = 0; i < learnts.size(); i++) ca[learnts[i]].activity() *= 1e-20;
        cla_inc *= 1e-20;
    }
}

inline void Solver::checkGarbage() { checkGarbage(garbage_frac); }

inline void Solver::checkGarbage(double gf) {
    if (ca.wasted() > ca.size() * gf) garbageCollect();
}

inline void Solver::uncheckedEnqueue(Lit p, int lvl, CRef from) {
    assert(value(p) == l_Undef);
    lock[var(p)] = true;
    assigns[var(p)] = lbool(!sign(p));
    vardata[var(p)] = mkVarData(from, lvl);
    trail.push_(p);
    if (tracing()) traceAssign(p);
}

inline void Solver::uncheckedEnqueue(Lit p, CRef from) { uncheckedEnqueue(p, decisionLevel(), from); }

inline bool Solver::enqueue(Lit p, CRef from) {
    if (value(p) != l_Undef) return value(p) != l_False;
    uncheckedEnqueue(p, from);
    return true;
}

inline bool Solver::locked(const Clause& c) const {
    CRef cr = ca.ael(&c);
    if (c.size() > 2) return value(c[0]) == l_True && reason(var(c[0])) == cr;
    return (value(c[0]) == l_True && reason(var(c[0])) == cr) ||
           (value(c[1]) == l_True && reason(var(c[1])) == cr);
}

inline bool Solver::withinBudget() const {
    return !asynch_interrupt && (conflict_budget < 0 || conflicts < (uint64_t)conflict_budget) &&
           (propagation_budget < 0 || propagations < (uint64_t)propagation_budget) &&
           (decision_budget < 0 || decisions < (uint64_t)decision_budget);
}

inline bool Solver::addClause(const vec<Lit>& ps) {
    ps.copyTo(add_tmp);
    return addClause_(add_tmp);
}
inline bool Solver::addEmptyClause() {
    add_tmp.clear();
    return addClause_(add_tmp);
}
inline bool Solver::addClause(Lit p) {
    add_tmp.clear();
    add_tmp.push(p);
    return addClause_(add_tmp);
}
inline bool Solver::addClause(Lit p, Lit q) {
    add_tmp.clear();
    add_tmp.push(p);
    add_tmp.push(q);
    return addClause_(add_tmp);
}
inline bool Solver::addClause(Lit p, Lit q, Lit r) {
    add_tmp.clear();
    add_tmp.push(p);
    add_tmp.push(q);
    add_tmp.push(r);
    return addClause_(add_tmp);
}

inline lbool Solver::solveLimited(const vec<Lit>& assumps) {
    assumps.copyTo(assumptions);
    return solve_();
}

}  // namespace Trevium

#endif
