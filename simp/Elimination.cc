#include "simp/SimpSolver.h"

using namespace Trevium;

//=================================================================================================
// Resolution.

// Resolves on v: 'keep' receives each literal of the shorter clause 'qs' that the longer clause
// 'ps' lacks. False when the resolvent is a tautology.
template<class Keep>
static bool resolveShorter(const Clause& ps, const Clause& qs, Var v, Keep keep) {
    for (int i = 0; i < qs.size(); i++) {
        if (var(qs[i]) == v) continue;
        bool found = false;
        for (int j = 0; j < ps.size(); j++) {
            if (var(ps[j]) != var(qs[i])) continue;
            if (ps[j] == ~qs[i]) return false;
            found = true;
            break;
        }
        if (!found) keep(qs[i]);
    }
    return true;
}

bool SimpSolver::merge(const Clause& _ps, const Clause& _qs, Var v, vec<Lit>& out_clause) {
    merges++;
    out_clause.clear();
    bool          ps_smallest = _ps.size() < _qs.size();
    const Clause& ps = ps_smallest ? _qs : _ps;
    const Clause& qs = ps_smallest ? _ps : _qs;

    if (!resolveShorter(ps, qs, v, [&](Lit q) { out_clause.push(q); })) return false;
    for (int i = 0; i < ps.size(); i++)
        if (var(ps[i]) != v) out_clause.push(ps[i]);
    return true;
}

bool SimpSolver::merge(const Clause& _ps, const Clause& _qs, Var v, int& size) {
    merges++;
    bool          ps_smallest = _ps.size() < _qs.size();
    const Clause& ps = ps_smallest ? _qs : _ps;
    const Clause& qs = ps_smallest ? _ps : _qs;

    size = ps.size() - 1;
    return resolveShorter(ps, qs, v, [&](Lit) { size++; });
}

//=================================================================================================
// The record of eliminated clauses: entries of literal codes followed by their count, read
// backwards. The eliminated variable's literal comes first in each entry. The count's top bit
// marks an entry that only restoring the variable needs (restore_only).

static void mkElimClause(vec<uint32_t>& elimclauses, Lit x) {
    elimclauses.push(toInt(x));
    elimclauses.push(1);
}

static void mkElimClause(vec<uint32_t>& elimclauses, Var v, Clause& c, uint32_t flags = 0) {
    int first = elimclauses.size();
    int v_pos = -1;
    for (int i = 0; i < c.size(); i++) {
        elimclauses.push(toInt(c[i]));
        if (var(c[i]) == v) v_pos = i + first;
    }
    assert(v_pos != -1);
    uint32_t tmp = elimclauses[v_pos];
    elimclauses[v_pos] = elimclauses[first];
    elimclauses[first] = tmp;
    elimclauses.push(c.size() | flags);
}

//=================================================================================================
// Elimination.

bool SimpSolver::eliminateVar(Var v) {
    assert(!frozen[v]);
    assert(!isEliminated(v));
    assert(value(v) == l_Undef);
    assert(registered());

    // Cleaning the list and splitting it read every clause of v: start loading them all.
    const auto raw = occurs[v];
    for (int i = 0; i < raw.size(); i++) __builtin_prefetch(&ca[raw[i]]);
    const auto cls = occurs.lookup(v);
    vec<CRef>  pos, neg;
    for (int i = 0; i < cls.size(); i++) (find(ca[cls[i]], mkLit(v)) ? pos : neg).push(cls[i]);

    // With a gate definition, only the resolvents of gate against non-gate clauses are needed.
    vec<char> pos_gate, neg_gate;
    bool      gate = use_gates && findGate(v, pos, neg, pos_gate, neg_gate);
    auto      needed = [&](int i, int j) { return !gate || pos_gate[i] != neg_gate[j]; };

    // Refuse before changing anything. 64 bits: 'grow' may be any int, and the pair count large.
    // The rounds' raised bound is for gate outputs only: elsewhere it costs the search more than the
    // smaller formula saves (at-most-k encodings).
    int64_t limit = (int64_t)cls.size() + grow + (gate ? elim_grow_extra : 0);
    int64_t cnt = 0;
    int     clause_size = 0;
    for (int i = 0; i < pos.size(); i++)
        for (int j = 0; j < neg.size(); j++)
            if (needed(i, j) && merge(ca[pos[i]], ca[neg[j]], v, clause_size) &&
                (++cnt > limit || (clause_lim != -1 && clause_size > clause_lim)))
                return true;

    eliminated[v] = true;
    setDecisionVar(v, false);
    eliminated_vars++;
    if (gate && elim_grow_extra > 0) elim_grow_vars++;

    // The clauses that model extension does not need go first, for restoring only.
    if (restorable) {
        for (int i = 0; i < pos.size(); i++)
            if (gate || pos.size() > neg.size()) mkElimClause(elimclauses, v, ca[pos[i]], restore_only);
        for (int i = 0; i < neg.size(); i++)
            if (gate ? !neg_gate[i] : pos.size() <= neg.size()) mkElimClause(elimclauses, v, ca[neg[i]], restore_only);
    }
    if (gate) {
        // The model takes the gate's value: v is true unless a gate clause with ~v forces it false.
        for (int i = 0; i < neg.size(); i++)
            if (neg_gate[i]) mkElimClause(elimclauses, v, ca[neg[i]]);
        mkElimClause(elimclauses, mkLit(v));
    } else if (pos.size() > neg.size()) {
        for (int i = 0; i < neg.size(); i++) mkElimClause(elimclauses, v, ca[neg[i]]);
        mkElimClause(elimclauses, mkLit(v));
    } else {
        for (int i = 0; i < pos.size(); i++) mkElimClause(elimclauses, v, ca[pos[i]]);
        mkElimClause(elimclauses, ~mkLit(v));
    }

    // Resolvents bypass the implication check: their antecedents are still attached.
    // Adding may move the arena, so the clauses are looked up afresh for every pair.
    for (int i = 0; i < pos.size(); i++)
        for (int j = 0; j < neg.size(); j++)
            if (needed(i, j) && merge(ca[pos[i]], ca[neg[j]], v, add_tmp) && !storeClause(add_tmp, true)) return false;

    for (int i = 0; i < cls.size(); i++) removeProblemClause(cls[i]);

    // v's watch lists hold only removed clauses now, unless learnt ones watch v: the lists go.
    occurs.clearList(v);
    for (Lit p : {mkLit(v), ~mkLit(v)}) {
        if (watches.lookup(p).size() == 0) watches[p].clear(true);
        if (watchesBin.lookup(p).size() == 0) watchesBin[p].clear(true);
    }

    return backwardSubsumptionCheck();
}

bool SimpSolver::substitute(Var v, Lit x) {
    assert(!frozen[v]);
    assert(!isEliminated(v));
    assert(value(v) == l_Undef);
    if (!ok) return false;
    assert(registered());

    eliminated[v] = true;
    setDecisionVar(v, false);

    // All substituted clauses go in before any source clause goes: the clauses that make v and x
    // equivalent contain v themselves, and every substituted clause is derived through them.
    const auto cls = occurs.lookup(v);
    vec<Lit>&        subst_clause = add_tmp;
    for (int i = 0; i < cls.size(); i++) {
        const Clause& c = ca[cls[i]];
        subst_clause.clear();
        for (int j = 0; j < c.size(); j++) subst_clause.push(var(c[j]) == v ? x ^ sign(c[j]) : c[j]);

        // Derived like a resolvent: never dropped as implied by its own source clause.
        if (!storeClause(subst_clause, true)) return ok = false;
    }
    for (int i = 0; i < cls.size(); i++) removeProblemClause(cls[i]);
    return true;
}

//=================================================================================================
// Model extension: later eliminations are undone first. Each variable gets its default from
// its unit entry and is flipped by any recorded clause that would otherwise be false.

void SimpSolver::extendModel() {
    int i = elimclauses.size() - 1;
    while (i > 0) {
        if (elimclauses[i] & restore_only) {
            i -= (int)(elimclauses[i] & ~restore_only) + 1;
            continue;
        }
        int  j = elimclauses[i--];
        bool satisfied_entry = false;
        for (; j > 1; j--, i--)
            if (modelValue(toLit((int)elimclauses[i])) != l_False) {
                satisfied_entry = true;
                break;
            }
        if (!satisfied_entry) {
            Lit x = toLit((int)elimclauses[i]);
            model[var(x)] = lbool(!sign(x));
        }
        i -= j;
    }
}
