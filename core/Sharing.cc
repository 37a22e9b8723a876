#include "core/Sharing.h"

#include "core/Solver.h"

using namespace Trevium;

//=================================================================================================
// The exchange between the threads.

ClauseExchange::ClauseExchange(int threads, int limit_) : limit((size_t)limit_) {
    for (int i = 0; i < threads; i++) inboxes.push_back(std::make_unique<Inbox>());
}

uint64_t ClauseExchange::publish(int from, const std::vector<uint32_t>& out) {
    uint64_t dropped = 0;
    for (int to = 0; to < (int)inboxes.size(); to++) {
        if (to == from) continue;
        Inbox&                      box = *inboxes[to];
        std::lock_guard<std::mutex> hold(box.lock);
        for (size_t i = 0; i < out.size(); i += 2 + out[i]) {
            size_t n = 2 + out[i];
            if (box.records.size() + n > limit) {
                dropped++;
                continue;
            }
            box.records.insert(box.records.end(), out.begin() + (ptrdiff_t)i, out.begin() + (ptrdiff_t)(i + n));
        }
    }
    return dropped;
}

void ClauseExchange::collect(int to, std::vector<uint32_t>& in) {
    Inbox&                      box = *inboxes[to];
    std::lock_guard<std::mutex> hold(box.lock);
    box.records.swap(in);
}

//=================================================================================================
// A solver's side.

const char* const Solver::parallelProofRefusal =
    "ERROR! Proof output is refused with more than one thread: the threads' clauses make no single proof.";

bool Solver::copyFormulaTo(Solver& to, int phases, double seed) const {
    assert(decisionLevel() == 0 && to.nVars() == 0);
    for (Var v = 0; v < nVars(); v++) {
        bool sign = phases == 0 ? polarity[v] != 0 : phases == 1 ? polarity[v] == 0 : drand(seed) < 0.5;
        to.newVar(sign, decision[v]);
    }
    for (Var v = 0; v < userPhase.size(); v++)
        if (userPhase[v] != 2) to.setUserPhase(mkLit(v, userPhase[v] != 0));
    to.nbVarsInitialFormula = nbVarsInitialFormula;
    assumptions.copyTo(to.assumptions);
    for (int i = 0; i < trail.size() && to.okay(); i++) to.addClause(trail[i]);
    vec<Lit> lits;
    for (int i = 0; i < clauses.size() && to.okay(); i++) {
        // A large formula takes a while to copy: a stop meanwhile leaves the copy unfinished.
        if ((i & 4095) == 0 && asynch_interrupt) return false;
        const Clause& c = ca[clauses[i]];
        if (c.mark() != 0) continue;
        lits.clear();
        for (int k = 0; k < c.size(); k++) lits.push(c[k]);
        to.addClause_(lits);
    }
    return true;
}

// A record is the size, the LBD and the literal codes. An outbox as full as an inbox may be
// waits for the restart.
void Solver::exportClause(const vec<Lit>& c, unsigned int lbd) {
    std::vector<uint32_t>& out = sharing->outbox;
    if (out.size() >= (size_t)share_limit) {
        sharedDropped++;
        return;
    }
    out.push_back((uint32_t)c.size());
    out.push_back(lbd);
    for (int i = 0; i < c.size(); i++) out.push_back((uint32_t)toInt(c[i]));
    sharedExported++;
}

// Every shared clause is implied by the formula the threads started from, and so by this
// thread's, as long as it keeps all its variables: a clause over a variable that is gone here
// (eliminated or substituted since, and no decision variable any more) is skipped. On level 0
// the clause loses its false literals; a satisfied one is dropped, a unit is assigned, an empty
// one refutes.
bool Solver::exchangeShared() {
    assert(decisionLevel() == 0 && !certifiedUNSAT);
    SharingPort& port = *sharing;
    if (port.start && propagations >= port.startAt) {
        std::function<void()> start = std::move(port.start);
        port.start = nullptr;
        start();
    }
    if (!port.outbox.empty()) {
        sharedDropped += port.exchange->publish(port.id, port.outbox);
        port.outbox.clear();
    }
    port.inbox.clear();
    port.exchange->collect(port.id, port.inbox);
    const std::vector<uint32_t>& in = port.inbox;
    vec<Lit>&                    lits = add_tmp;
    for (size_t i = 0; i < in.size(); i += 2 + in[i]) {
        int             n = (int)in[i];
        unsigned int    lbd = in[i + 1];
        const uint32_t* codes = &in[i + 2];
        bool            skip = false;
        lits.clear();
        for (int k = 0; k < n && !skip; k++) {
            Lit p = toLit((int)codes[k]);
            if (var(p) >= nVars() || !decision[var(p)] || value(p) == l_True)
                skip = true;
            else if (value(p) == l_Undef)
                lits.push(p);
        }
        if (skip) continue;
        sharedImported++;
        if (lits.size() == 0) return ok = false;
        if (lits.size() == 1) {
            uncheckedEnqueue(lits[0]);
            continue;
        }
        CRef cr = ca.alloc(lits, true);
        ca[cr].setLBD((int)(lbd < (unsigned)lits.size() ? lbd : (unsigned)lits.size() - 1));
        ca[cr].setSizeWithoutSelectors((unsigned)lits.size());
        learnts.push(cr);
        attachClause(cr);
        claBumpActivity(ca[cr]);
    }
    return ok = propagate() == CRef_Undef;
}
