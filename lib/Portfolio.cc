#include "lib/Portfolio.h"

#include <atomic>
#include <condition_variable>
#include <cinttypes>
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

std::unique_ptr<SimpSolver> makeCopy(const SimpSolver& S, int thread) {
    const Variant& v = variantOf(thread);
    SolverOptions  o = S;
    o.applyConfig(v.config);
    o.threads = 1;
    o.random_seed = S.random_seed + 7919.0 * thread;
    vary(o, option_rnd_init_act, o.rnd_init_act, v.randomActivity);
    vary(o, option_K, o.K, v.K);
    vary(o, option_R, o.R, v.R);
    vary(o, option_modeInit, o.modeInit, v.modeInit);
    vary(o, option_lubyBase, o.lubyBase, v.lubyBase);
    auto copy = std::make_unique<SimpSolver>(o);
    copy->verbosity = -1;
    // The formula comes simplified: the copy only searches, and keeps every variable.
    copy->eliminate(true);
    S.copyFormulaTo(*copy, v.phases, o.random_seed);
    return copy;
}

}  // namespace

lbool Trevium::solvePortfolio(SimpSolver& S) {
    assert(!S.certifiedUNSAT);
    if (!S.okay()) return S.Solver::solve_();
    const int n = S.threads;
    ClauseExchange           exchange(n, S.share_limit);
    std::vector<SharingPort> ports(n);
    for (int i = 0; i < n; i++) {
        ports[i].exchange = &exchange;
        ports[i].id = i;
    }
    S.sharing = &ports[0];

    // Each thread makes its own copy, reading S, which waits meanwhile: no thread searches before
    // all copies are made. A copy that could not be made, or whose thread did not start, stays
    // null. Each thread writes its own copy, result and failure; the others read them after the
    // start or after the joins.
    std::vector<std::unique_ptr<SimpSolver>> copies(n - 1);
    std::vector<lbool>                       results(n, l_Undef);
    std::vector<std::exception_ptr>          failures(n);
    std::atomic<int>                         winner(-1);
    std::mutex                               start_lock;
    std::condition_variable                  start_change;
    int                                      made = 0;
    bool                                     started = false;
    auto finish = [&](int i, lbool r) {
        int  none = -1;
        bool first = r != l_Undef && winner.compare_exchange_strong(none, i);
        // The first answer, thread 0's stop and any failure end them all.
        if (!first && i != 0 && failures[i] == nullptr) return;
        if (i != 0) S.interrupt();
        for (int j = 1; j < n; j++)
            if (j != i && copies[j - 1] != nullptr) copies[j - 1]->interrupt();
    };

    uint64_t conflicts0 = S.conflicts;
    std::vector<std::thread> pool;
    // A thread the system cannot start (under a memory limit, say) leaves its copy unmade.
    try {
        for (int i = 1; i < n; i++)
            pool.emplace_back([&, i] {
                try {
                    copies[i - 1] = makeCopy(S, i);
                    copies[i - 1]->sharing = &ports[i];
                } catch (...) {
                    failures[i] = std::current_exception();
                }
                {
                    std::unique_lock<std::mutex> hold(start_lock);
                    made++;
                    start_change.notify_all();
                    start_change.wait(hold, [&] { return started; });
                }
                lbool r = l_Undef;
                if (failures[i] == nullptr) {
                    try {
                        r = copies[i - 1]->simplifyAndSolve(false, false);
                    } catch (...) {
                        failures[i] = std::current_exception();
                    }
                }
                results[i] = r;
                finish(i, r);
            });
    } catch (const std::system_error&) {
    }
    {
        std::unique_lock<std::mutex> hold(start_lock);
        start_change.wait(hold, [&] { return made == (int)pool.size(); });
        started = true;
    }
    start_change.notify_all();
    try {
        results[0] = S.Solver::solve_();
    } catch (...) {
        failures[0] = std::current_exception();
    }
    finish(0, results[0]);
    for (std::thread& t : pool) t.join();
    S.sharing = nullptr;

    int w = winner.load();
    if (S.verbosity >= 1)
        for (int i = 0; i < n; i++) {
            const SimpSolver* t = i == 0 ? &S : copies[i - 1].get();
            if (t == nullptr) continue;
            printf("c thread %d (%s): %" PRIu64 " conflicts, %" PRIu64 " exported, %" PRIu64 " imported%s\n", i,
                   i == 0 ? "as chosen" : variantOf(i).config, i == 0 ? S.conflicts - conflicts0 : t->conflicts,
                   t->sharedExported, t->sharedImported, i == w ? ", answered" : "");
        }
    for (auto& c : copies) {
        if (c == nullptr) continue;
        S.otherConflicts += c->conflicts;
        S.otherDecisions += c->decisions;
        S.otherPropagations += c->propagations;
        S.sharedExported += c->sharedExported;
        S.sharedImported += c->sharedImported;
        S.sharedDropped += c->sharedDropped;
    }
    if (w >= 0) S.winningThread = w;
    for (const std::exception_ptr& f : failures)
        if (f != nullptr) std::rethrow_exception(f);

    if (w <= 0) return results[0];
    // A copy answered: thread 0 was stopped for it, not by its caller.
    S.clearInterrupt();
    SimpSolver& c = *copies[w - 1];
    if (results[w] == l_True)
        c.model.copyTo(S.model);
    else if (c.conflict.size() > 0)
        c.conflict.copyTo(S.conflict);
    else
        S.addEmptyClause();
    return results[w];
}
