#include <algorithm>
#include <vector>

#include "simp/SimpSolver.h"

using namespace Trevium;

// Subsumption and self-subsuming strengthening among the learnt and the irredundant clauses,
// between restarts. The clauses are visited shortest first; each is compared with the shorter
// ones kept before it, each of which is listed under one of its literals (the one with the
// shortest list so far), so the candidates of a clause are under its literals and their negations.
// A learnt clause that subsumes an irredundant one becomes irredundant, so that the formula keeps
// exactly its models while the learnt clauses come and go.

namespace {

// Whether 'd' subsumes the clause whose literals are marked (result lit_Undef), or does after
// dropping the one literal it has negated (that literal), or neither (lit_Error).
Lit subsumesMarked(const Clause& d, const std::vector<char>& marked) {
    Lit flip = lit_Undef;
    for (int k = 0; k < d.size(); k++) {
        if (marked[toInt(d[k])]) continue;
        if (flip != lit_Undef || !marked[toInt(~d[k])]) return lit_Error;
        flip = d[k];
    }
    return flip;
}

}  // namespace

bool SimpSolver::subsumeLearnts() {
    assert(decisionLevel() == 0);
    assert(!use_simplification);
    if (!ok || propagate() != CRef_Undef) return ok = false;

    uint64_t budget = searchShare(subsume_effort, subsume_props_mark) + 100000;

    // Clauses with an assigned literal wait for the next top-level simplification; so do learnt
    // clauses with selectors, which belong to the incremental caller's bookkeeping.
    std::vector<CRef> cands;
    auto take = [&](const vec<CRef>& cs) {
        for (int i = 0; i < cs.size(); i++) {
            const Clause& c = ca[cs[i]];
            if (c.mark() != 0 || c.size() > subsume_max_size) continue;
            if (incremental && c.learnt() && c.sizeWithoutSelectors() != (unsigned)c.size()) continue;
            bool assigned = false;
            for (int k = 0; k < c.size() && !assigned; k++) assigned = value(c[k]) != l_Undef;
            if (!assigned) cands.push_back(cs[i]);
        }
    };
    take(clauses);
    take(learnts);
    // Irredundant clauses first among equals: they subsume the learnt copies, not the reverse.
    std::stable_sort(cands.begin(), cands.end(), [&](CRef a, CRef b) {
        const Clause &ca_ = ca[a], &cb = ca[b];
        return ca_.size() != cb.size() ? ca_.size() < cb.size() : !ca_.learnt() && cb.learnt();
    });

    std::vector<std::vector<CRef>> occ(2 * nVars());
    std::vector<char>              marked(2 * nVars(), 0);
    vec<Lit>                       shorter;
    uint64_t                       steps = 0;
    bool                           changed_lists = false;

    for (size_t i = 0; i < cands.size() && steps < budget && !interrupted(); i++) {
        CRef cr = cands[i];
        if (ca[cr].mark() != 0) continue;
        for (int k = 0; k < ca[cr].size(); k++) marked[toInt(ca[cr][k])] = 1;

        bool removed = false, again = true;
        while (again && !removed) {
            again = false;
            const Clause& c = ca[cr];
            for (int k = 0; !again && !removed && k < c.size(); k++)
                for (int s = 0; !again && !removed && s < 2; s++) {
                    const std::vector<CRef>& list = occ[toInt(c[k] ^ (bool)s)];
                    for (size_t j = 0; j < list.size(); j++) {
                        const Clause& d = ca[list[j]];
                        steps += d.size();
                        if (d.mark() != 0 || d.size() > c.size()) continue;
                        Lit flip = subsumesMarked(d, marked);
                        if (flip == lit_Error) continue;
                        if (flip == lit_Undef) {
                            subsumed_clauses++;
                            if (!c.learnt() && d.learnt()) {
                                promoted_clauses++;
                                ca[list[j]].promote();
                                learnts_literals -= d.size();
                                clauses_literals += d.size();
                                clauses.push(list[j]);
                                changed_lists = true;
                            } else if (c.learnt() && d.learnt() && c.lbd() < d.lbd())
                                ca[list[j]].setLBD(c.lbd());
                            removed = true;
                            break;
                        }
                        // c without ~flip: the resolvent of c and d on flip, which subsumes c.
                        strengthened_clauses++;
                        shorter.clear();
                        for (int t = 0; t < c.size(); t++)
                            if (c[t] != ~flip) shorter.push(c[t]);
                        marked[toInt(~flip)] = 0;
                        if (certifiedUNSAT) proofAdd(shorter);
                        if (shorter.size() == 1) {
                            removed = true;
                            if (value(shorter[0]) == l_Undef) uncheckedEnqueue(shorter[0]);
                            if (value(shorter[0]) == l_False || propagate() != CRef_Undef) ok = false;
                            break;
                        }
                        bool learnt = c.learnt();
                        CRef nr = ca.alloc(shorter, learnt);
                        const Clause& old = ca[cr];
                        Clause&       nc = ca[nr];
                        if (learnt) {
                            nc.setLBD(old.lbd() < (unsigned)shorter.size() ? old.lbd() : shorter.size());
                            nc.setSizeWithoutSelectors(shorter.size());
                            nc.activity() = old.activity();
                            nc.setCanBeDel(old.canBeDel());
                        }
                        attachClause(nr);
                        (learnt ? learnts : clauses).push(nr);
                        changed_lists = true;
                        removeClause(cr);
                        cr = cands[i] = nr;
                        again = true;
                        break;
                    }
                }
        }
        if (removed) {
            if (ca[cr].mark() == 0) removeClause(cr);
            changed_lists = true;
        } else {
            // Listed under its literal with the shortest list.
            const Clause& c = ca[cr];
            Lit           best = c[0];
            for (int k = 1; k < c.size(); k++)
                if (occ[toInt(c[k])].size() < occ[toInt(best)].size()) best = c[k];
            occ[toInt(best)].push_back(cr);
        }
        const Clause& c = ca[cr];
        for (int k = 0; k < c.size(); k++) marked[toInt(c[k])] = 0;
        if (!ok) break;
    }

    if (changed_lists) {
        int i, j;
        for (i = j = 0; i < learnts.size(); i++)
            if (ca[learnts[i]].mark() == 0 && ca[learnts[i]].learnt()) learnts[j++] = learnts[i];
        learnts.shrink(i - j);
        for (i = j = 0; i < clauses.size(); i++)
            if (ca[clauses[i]].mark() == 0) clauses[j++] = clauses[i];
        clauses.shrink(i - j);
    }
    if (!ok) return false;
    checkGarbage();
    return true;
}
