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

namespace {

Lit localLit(const FormulaCopy& f, Lit p) { return mkLit(f.local[(size_t)var(p)], sign(p)); }

}  // namespace

bool Solver::prepareCopy(FormulaCopy& f) const {
    assert(decisionLevel() == 0);
    const int n = nVars();
    f.local.assign((size_t)n, -1);
    f.fixed.assign((size_t)n, -1);
    for (int i = 0; i < trail.size(); i++) f.fixed[(size_t)var(trail[i])] = sign(trail[i]) ? 0 : 1;
    // An open variable is kept if it is decided on or occurs; an assumed one in any case.
    std::vector<char> keep((size_t)n, 0);
    for (Var v = 0; v < n; v++) keep[(size_t)v] = value(v) == l_Undef && decision[v];
    for (int i = 0; i < assumptions.size(); i++) keep[(size_t)var(assumptions[i])] = 1;
    for (int i = 0; i < clauses.size(); i++) {
        // A stop meanwhile makes no copies.
        if ((i & 4095) == 0 && asynch_interrupt) return false;
        const Clause& c = ca[clauses[i]];
        if (c.mark() != 0 || satisfied(c)) continue;
        for (int k = 0; k < c.size(); k++)
            if (value(c[k]) == l_Undef) keep[(size_t)var(c[k])] = 1;
    }
    f.global.clear();
    for (Var v = 0; v < n; v++)
        if (keep[(size_t)v]) {
            f.local[(size_t)v] = (int32_t)f.global.size();
            f.global.push_back(v);
        }
    // A copy watches the first two open literals of a clause: its watchers sit in their negations' lists.
    f.clauses = 0;
    f.watchCount.assign(4 * f.global.size(), 0);
    for (int i = 0; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        if (c.mark() != 0 || satisfied(c)) continue;
        f.clauses++;
        int size = 0;
        Lit first[2] = {lit_Undef, lit_Undef};
        for (int k = 0; k < c.size(); k++)
            if (value(c[k]) == l_Undef && size++ < 2) first[size - 1] = c[k];
        for (int k = 0; k < 2 && size >= 2; k++) f.watchCount[2 * (size_t)toInt(~localLit(f, first[k])) + (size > 2)]++;
    }
    return true;
}

bool Solver::copyFormulaTo(Solver& to, const FormulaCopy& f, int phases, double seed) const {
    assert(decisionLevel() == 0 && to.nVars() == 0);
    const int n = (int)f.global.size();
    for (Var l = 0; l < n; l++) {
        Var  v = f.global[(size_t)l];
        bool sign = phases == 0 ? polarity[v] != 0 : phases == 1 ? polarity[v] == 0 : drand(seed) < 0.5;
        to.newVar(sign, decision[v]);
    }
    for (Var v = 0; v < userPhase.size(); v++)
        if (userPhase[v] != 2 && f.local[(size_t)v] >= 0) to.setUserPhase(localLit(f, mkLit(v, userPhase[v] != 0)));
    // The selectors, above the initial variables, stay above them.
    if (nbVarsInitialFormula != INT32_MAX) {
        int below = 0;
        while (below < n && f.global[(size_t)below] <= nbVarsInitialFormula) below++;
        to.nbVarsInitialFormula = below - 1;
    }
    for (int i = 0; i < assumptions.size(); i++) to.assumptions.push(localLit(f, assumptions[i]));
    // Kept variables with a value are assumed ones.
    for (Var l = 0; l < n && to.okay(); l++) {
        int8_t b = f.fixed[(size_t)f.global[(size_t)l]];
        if (b >= 0) to.addClause(mkLit(l, b == 0));
    }
    // No batch: each clause is watched as it comes, in lists sized beforehand.
    for (int c = 0; c < 2 * n; c++) {
        to.watchesBin[toLit(c)].capacity((int)f.watchCount[2 * (size_t)c]);
        to.watches[toLit(c)].capacity((int)f.watchCount[2 * (size_t)c + 1]);
    }
    to.clauses.capacity(f.clauses);
    vec<Lit> lits;
    for (int i = 0; i < clauses.size() && to.okay(); i++) {
        // A large formula takes a while to copy: a stop meanwhile leaves the copy unfinished.
        if ((i & 4095) == 0 && asynch_interrupt) return false;
        const Clause& c = ca[clauses[i]];
        if (c.mark() != 0 || satisfied(c)) continue;
        lits.clear();
        for (int k = 0; k < c.size(); k++)
            if (value(c[k]) == l_Undef) lits.push(localLit(f, c[k]));
        if (lits.size() < 2) {
            to.addClause_(lits);
            continue;
        }
        CRef cr = to.ca.alloc(lits, false);
        to.clauses.push(cr);
        to.attachClause(cr);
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
    const FormulaCopy* f = sharing->vars;
    for (int i = 0; i < c.size(); i++) {
        uint32_t code = (uint32_t)toInt(c[i]);
        out.push_back(f != nullptr ? f->toGlobal(code) : code);
    }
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
    port.importAt = conflicts + (uint64_t)share_interval;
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
            if (port.vars != nullptr) {
                // In a copy's numbering; a literal of a variable it does not keep has the value it
                // had in thread 0 on level 0, or is gone with its variable.
                const FormulaCopy& f = *port.vars;
                size_t             v = (size_t)var(p);
                int32_t            l = v < f.local.size() ? f.local[v] : -1;
                if (l < 0) {
                    int8_t b = v < f.fixed.size() ? f.fixed[v] : -1;
                    if (b < 0 || (b == 1) != sign(p)) skip = true;
                    continue;
                }
                p = mkLit(l, sign(p));
            }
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
        // A clause that arrives just before a reduction would otherwise go unseen.
        if (share_keep) ca[cr].setCanBeDel(false);
        learnts.push(cr);
        attachClause(cr);
        claBumpActivity(ca[cr]);
        port.addUnused(cr);
    }
    return ok = propagate() == CRef_Undef;
}

// Called by the relocation before the old arena goes: the imported clauses still unused that
// survive move with it.
void Solver::relocShared() {
    SharingPort& port = *sharing;
    size_t       j = 0;
    for (uint32_t cr : port.unused)
        if (port.isUnused(cr) && ca[cr].reloced()) port.unused[j++] = ca[cr].relocation();
    port.unused.resize(j);
    port.unusedBits.clear();
    for (uint32_t cr : port.unused) port.markUnused(cr);
}
