#include "lib/Portfolio.h"

#include <atomic>
#include <condition_variable>
#include <cinttypes>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using namespace Trevium;

namespace {

// How a copy's search differs from thread 0's. Thread i > 0 takes entry (i - 1) modulo the table
// and a seed from i, so that each thread of a run with a given thread count repeats its search.
struct Variant {
    const char* config;
    int         phases;          // initial saved phases: 0 thread 0's, 1 opposite, 2 random
    bool        randomActivity;  // a random initial variable order
    double      K, R;            // restart and blocking constants
    int         modeInit, lubyBase;
};

const Variant variants[] = {
    {"best", 0, false, 0.8, 1.4, 1000, 1024},   {"default", 1, false, 0.8, 1.4, 1000, 1024},
    {"best", 2, true, 0.7, 1.5, 500, 512},      {"default", 0, true, 0.9, 1.2, 1000, 1024},
    {"best", 1, false, 0.85, 1.3, 2000, 2048},  {"default", 2, true, 0.75, 1.4, 1000, 1024},
    {"best", 0, true, 0.8, 1.6, 300, 256},
};
const int variant_count = (int)(sizeof(variants) / sizeof(variants[0]));

const Variant& variantOf(int thread) { return variants[(thread - 1) % variant_count]; }

// Options a caller gave by name stay as given.
template <class T>
void vary(SolverOptions& o, OptionId id, T& field, T value) {
    if (!o.optionsGiven[id]) field = value;
}

// The copy for 'thread', or null if a stop left it unfinished.
std::unique_ptr<SimpSolver> makeCopy(const SimpSolver& S, const FormulaCopy& f, int thread) {
    const Variant& v = variantOf(thread);
    SolverOptions  o = S;
    o.applyConfig(v.config);
    o.threads = 1;
    // Thread 0 tried the lucky phases on the formula as given, and they stay its models' phases.
    o.use_lucky = false;
    o.random_seed = S.random_seed + 7919.0 * thread;
    vary(o, option_rnd_init_act, o.rnd_init_act, v.randomActivity);
    vary(o, option_K, o.K, v.K);
    vary(o, option_R, o.R, v.R);
    vary(o, option_modeInit, o.modeInit, v.modeInit);
    vary(o, option_lubyBase, o.lubyBase, v.lubyBase);
    auto copy = std::make_unique<SimpSolver>(o);
    copy->verbosity = -1;
    // The formula comes simplified: the copy only searches, and keeps every variable it is given.
    copy->eliminate(true);
    if (!S.copyFormulaTo(*copy, f, v.phases, o.random_seed)) return nullptr;
    return copy;
}

// What a thread other than 0 leaves behind once its copy is freed.
struct Outcome {
    bool               searched = false;
    lbool              result = l_Undef;
    std::exception_ptr failure;
    uint64_t           conflicts = 0, decisions = 0, propagations = 0, exported = 0, imported = 0, dropped = 0, used = 0;
    vec<lbool>         model;
    vec<Lit>           conflict;
};

}  // namespace

lbool Trevium::solvePortfolio(SimpSolver& S) {
    assert(!S.certifiedUNSAT);
    // Nothing to search, or stopped already: no copies are made.
    if (!S.okay() || S.interrupted()) return S.Solver::solve_();
    const int n = S.threads;
    ClauseExchange           exchange(n, S.share_limit);
    std::vector<SharingPort> ports(n);
    for (int i = 0; i < n; i++) {
        ports[i].exchange = &exchange;
        ports[i].id = i;
    }

    // The others start when thread 0 calls for them, on level 0 before its search or at a
    // restart: each thread then makes its own copy, reading S, which waits meanwhile, and no
    // thread searches before all copies are made. A copy lives until its thread's search ends;
    // 'lives' orders its end against the stops the other threads send it. Each thread writes its
    // own outcome; thread 0 reads them after the joins.
    FormulaCopy                              formula;
    std::vector<std::unique_ptr<SimpSolver>> copies(n - 1);
    std::vector<Outcome>                     outcomes(n);
    std::atomic<int>                         winner(-1);
    std::mutex                               lives;
    bool                                     stopping = false;
    std::mutex                               start_lock;
    std::condition_variable                  start_change;
    int                                      made = 0;
    bool                                     started = false;
    std::vector<std::thread>                 pool;
    // Room for every thread now: starting them may then fail only to start one.
    pool.reserve((size_t)n - 1);
    auto finish = [&](int i, lbool r) {
        int  none = -1;
        bool first = r != l_Undef && winner.compare_exchange_strong(none, i);
        // The first answer, thread 0's stop and any failure end them all.
        if (!first && i != 0 && outcomes[i].failure == nullptr) return;
        if (i != 0) S.interrupt();
        std::lock_guard<std::mutex> hold(lives);
        stopping = true;
        for (int j = 1; j < n; j++)
            if (j != i && copies[j - 1] != nullptr) copies[j - 1]->interrupt();
    };
    auto helper = [&](int i) {
        Outcome&                    out = outcomes[i];
        std::unique_ptr<SimpSolver> copy;
        try {
            copy = makeCopy(S, formula, i);
            if (copy != nullptr) copy->sharing = &ports[i];
        } catch (...) {
            out.failure = std::current_exception();
        }
        {
            std::unique_lock<std::mutex> hold(start_lock);
            made++;
            start_change.notify_all();
            start_change.wait(hold, [&] { return started; });
        }
        SimpSolver* c = copy.get();
        {
            std::lock_guard<std::mutex> hold(lives);
            copies[i - 1] = std::move(copy);
            if (stopping && c != nullptr) c->interrupt();
        }
        if (c != nullptr && out.failure == nullptr) {
            out.searched = true;
            try {
                out.result = c->simplifyAndSolve(false, false);
                if (out.result == l_True) c->model.copyTo(out.model);
                if (out.result == l_False) c->conflict.copyTo(out.conflict);
            } catch (...) {
                out.failure = std::current_exception();
            }
            out.conflicts = c->conflicts;
            out.decisions = c->decisions;
            out.propagations = c->propagations;
            out.exported = c->sharedExported;
            out.imported = c->sharedImported;
            out.dropped = c->sharedDropped;
            out.used = c->sharedUsed;
        }
        finish(i, out.result);
        // Each thread frees its own copy, after the lock, so that the copies of a large formula go
        // in parallel.
        std::unique_ptr<SimpSolver> gone;
        std::lock_guard<std::mutex> hold(lives);
        gone = std::move(copies[i - 1]);
    };
    auto startOthers = [&] {
        if (!S.prepareCopy(formula)) return;
        for (int i = 1; i < n; i++) ports[i].vars = &formula;
        // A thread the system cannot start (under a memory limit, say) is left out.
        try {
            for (int i = 1; i < n; i++) pool.emplace_back(helper, i);
        } catch (const std::system_error&) {
        }
        std::unique_lock<std::mutex> hold(start_lock);
        start_change.wait(hold, [&] { return made == (int)pool.size(); });
        started = true;
        start_change.notify_all();
        // Only the numbering is needed from now on.
        std::vector<uint32_t>().swap(formula.watchCount);
    };

    uint64_t conflicts0 = S.conflicts;
    if (S.threads_delay == 0)
        startOthers();
    else {
        // A copy costs about as much as a propagation per literal of the formula: one that thread
        // 0 solves within 'threads_delay' times that needs no copies.
        uint64_t literals = S.clauses_literals + (uint64_t)S.nAssigns() + 1;
        uint64_t delay = (uint64_t)S.threads_delay;
        ports[0].start = startOthers;
        ports[0].startAt = S.propagations + (literals > UINT64_MAX / delay ? UINT64_MAX / 2 : literals * delay);
    }
    S.sharing = &ports[0];
    lbool result0 = l_Undef;
    try {
        result0 = S.Solver::solve_();
    } catch (...) {
        outcomes[0].failure = std::current_exception();
    }
    S.sharing = nullptr;
    ports[0].start = nullptr;
    finish(0, result0);
    for (std::thread& t : pool) t.join();

    int w = winner.load();
    if (S.verbosity >= 1)
        for (int i = 0; i < n; i++) {
            const Outcome& o = outcomes[i];
            if (i > 0 && !o.searched)
                printf("c thread %d (%s): not started\n", i, variantOf(i).config);
            else
                printf("c thread %d (%s): %" PRIu64 " conflicts, %" PRIu64 " exported, %" PRIu64 " imported, %" PRIu64
                       " used%s\n",
                       i, i == 0 ? "as chosen" : variantOf(i).config, i == 0 ? S.conflicts - conflicts0 : o.conflicts,
                       i == 0 ? S.sharedExported : o.exported, i == 0 ? S.sharedImported : o.imported,
                       i == 0 ? S.sharedUsed : o.used, i == w ? ", answered" : "");
        }
    for (int i = 1; i < n; i++) {
        const Outcome& o = outcomes[i];
        S.otherConflicts += o.conflicts;
        S.otherDecisions += o.decisions;
        S.otherPropagations += o.propagations;
        S.sharedExported += o.exported;
        S.sharedImported += o.imported;
        S.sharedDropped += o.dropped;
        S.sharedUsed += o.used;
    }
    if (w >= 0) S.winningThread = w;
    for (const Outcome& o : outcomes)
        if (o.failure != nullptr) std::rethrow_exception(o.failure);

    if (w <= 0) return result0;
    // Another thread answered: thread 0 was stopped for it, not by its caller.
    S.clearInterrupt();
    // The copy's answer in thread 0's numbering: a variable the copy did not keep has its value on
    // level 0 or is left to the model's extension.
    const Outcome& o = outcomes[w];
    if (o.result == l_True) {
        S.model.clear();
        for (size_t v = 0; v < formula.local.size(); v++) {
            int32_t l = formula.local[v];
            int8_t  b = formula.fixed[v];
            S.model.push(l >= 0 ? o.model[l] : b < 0 ? l_Undef : lbool(b == 1));
        }
    } else if (o.conflict.size() > 0) {
        S.conflict.clear();
        for (int k = 0; k < o.conflict.size(); k++)
            S.conflict.push(toLit((int)formula.toGlobal((uint32_t)toInt(o.conflict[k]))));
    } else
        S.addEmptyClause();
    return o.result;
}
