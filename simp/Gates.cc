#include "simp/SimpSolver.h"

using namespace Trevium;

// Gate definitions among the clauses of a variable. When the clauses G of v define it as a
// function of other variables (an AND/OR gate, an equivalence, an XOR or an if-then-else), the
// resolvents between two non-gate clauses are implied by those against the gate clauses, so
// elimination needs only the latter, and a model is extended by evaluating the gate.

namespace {

// The clause of 'cs' made of exactly the literals 'lits' (any order), or CRef_Undef.
CRef findClause(const ClauseAllocator& ca, const vec<CRef>& cs, const Lit* lits, int n) {
    for (int i = 0; i < cs.size(); i++) {
        const Clause& c = ca[cs[i]];
        if (c.size() != n) continue;
        bool all = true;
        for (int j = 0; j < n && all; j++) all = find(c, lits[j]);
        if (all) return cs[i];
    }
    return CRef_Undef;
}

int indexOf(const vec<CRef>& cs, CRef cr) {
    for (int i = 0; i < cs.size(); i++)
        if (cs[i] == cr) return i;
    return -1;
}

// y = AND(l1..lk) for the output literal y: the binaries (~y, li) and the clause (y, ~l1.. ~lk).
bool andGate(const ClauseAllocator& ca, vec<char>& seen, Lit y, const vec<CRef>& with_y, const vec<CRef>& with_not_y,
             vec<char>& y_gate, vec<char>& not_y_gate) {
    bool binaries = false;
    for (int i = 0; i < with_not_y.size(); i++) {
        const Clause& c = ca[with_not_y[i]];
        if (c.size() == 2) {
            Lit a = c[0] == ~y ? c[1] : c[0];
            seen[toInt(a)] = 1;
            binaries = true;
        }
    }
    if (!binaries) return false;
    bool found = false;
    for (int i = 0; i < with_y.size() && !found; i++) {
        const Clause& d = ca[with_y[i]];
        bool          all = true;
        for (int j = 0; j < d.size() && all; j++) all = d[j] == y || seen[toInt(~d[j])];
        if (!all) continue;
        found = true;
        y_gate[i] = 1;
        for (int j = 0; j < d.size(); j++) seen[toInt(~d[j])] = 2;
    }
    for (int i = 0; i < with_not_y.size(); i++) {
        const Clause& c = ca[with_not_y[i]];
        if (c.size() != 2) continue;
        Lit a = c[0] == ~y ? c[1] : c[0];
        // Only the binaries of the found clause's inputs belong to the gate; each once.
        if (seen[toInt(a)] == 2) not_y_gate[i] = 1;
        seen[toInt(a)] = 0;
    }
    if (found)
        for (int i = 0; i < with_y.size(); i++)
            if (y_gate[i])
                for (int j = 0; j < ca[with_y[i]].size(); j++) seen[toInt(~ca[with_y[i]][j])] = 0;
    return found;
}

// v XOR x1 .. XOR xk = b over up to 'max_size' variables: all 2^k clauses of one parity.
// The same for clauses over the same variables, whatever their signs.
uint64_t variableSetKey(const Clause& c) {
    uint64_t key = 0;
    for (int j = 0; j < c.size(); j++) key += (uint64_t)(var(c[j]) + 1) * 0x9E3779B97F4A7C15ull;
    return key;
}

bool xorGate(const ClauseAllocator& ca, Var v, const vec<CRef>& pos, const vec<CRef>& neg, int max_size,
             vec<char>& pos_gate, vec<char>& neg_gate) {
    assert(max_size <= 8);
    for (int i = 0; i < pos.size(); i++) {
        const Clause& c = ca[pos[i]];
        int           k = c.size();
        if (k < 3 || k > max_size) continue;
        // Half of the XOR's clauses hold ~v: without a clause over the same variables among them
        // there is none, and the patterns need not be searched.
        uint64_t key = variableSetKey(c);
        bool     partner = false;
        for (int j = 0; j < neg.size() && !partner; j++) partner = ca[neg[j]].size() == k && variableSetKey(ca[neg[j]]) == key;
        if (!partner) continue;
        int parity = 0;
        for (int j = 0; j < k; j++) parity ^= sign(c[j]);
        // Each sign pattern of the parity over c's variables must be there.
        int need = 1 << (k - 1), have = 0;
        Lit pat[8];
        for (uint32_t bits = 0; bits < (1u << k); bits++) {
            if ((__builtin_popcount(bits) & 1) != parity) continue;
            for (int j = 0; j < k; j++) pat[j] = mkLit(var(c[j]), bits >> j & 1);
            bool positive = true;
            for (int j = 0; j < k; j++)
                if (var(pat[j]) == v) positive = !sign(pat[j]);
            CRef d = findClause(ca, positive ? pos : neg, (const Lit*)pat, k);
            if (d == CRef_Undef) break;
            have++;
        }
        if (have != need) continue;
        for (uint32_t bits = 0; bits < (1u << k); bits++) {
            if ((__builtin_popcount(bits) & 1) != parity) continue;
            for (int j = 0; j < k; j++) pat[j] = mkLit(var(c[j]), bits >> j & 1);
            bool positive = true;
            for (int j = 0; j < k; j++)
                if (var(pat[j]) == v) positive = !sign(pat[j]);
            const vec<CRef>& side = positive ? pos : neg;
            (positive ? pos_gate : neg_gate)[indexOf(side, findClause(ca, side, (const Lit*)pat, k))] = 1;
        }
        return true;
    }
    return false;
}

// v = ITE(c, t, e): (~v, ~c, t), (~v, c, e), (v, ~c, ~t), (v, c, ~e).
bool iteGate(const ClauseAllocator& ca, Var v, const vec<CRef>& pos, const vec<CRef>& neg, vec<char>& pos_gate,
             vec<char>& neg_gate) {
    if (neg.size() > 32) return false;
    Lit pv = mkLit(v);
    auto others = [&](const Clause& c, Lit& a, Lit& b) {
        int n = 0;
        for (int j = 0; j < 3; j++)
            if (var(c[j]) != v) (n++ == 0 ? a : b) = c[j];
    };
    for (int i = 0; i < neg.size(); i++) {
        if (ca[neg[i]].size() != 3) continue;
        Lit a1 = lit_Undef, b1 = lit_Undef;
        others(ca[neg[i]], a1, b1);
        for (int j = i + 1; j < neg.size(); j++) {
            if (ca[neg[j]].size() != 3) continue;
            Lit a2 = lit_Undef, b2 = lit_Undef;
            others(ca[neg[j]], a2, b2);
            // Either literal pair may hold the condition, with opposite signs in the two clauses.
            const Lit cand[4][4] = {{a1, b1, a2, b2}, {a1, b1, b2, a2}, {b1, a1, a2, b2}, {b1, a1, b2, a2}};
            for (const auto& q : cand) {
                Lit nc = q[0], t = q[1], c = q[2], e = q[3];
                if (nc != ~c || var(t) == var(e)) continue;
                Lit  l1[3] = {pv, nc, ~t}, l2[3] = {pv, c, ~e};
                CRef p1 = findClause(ca, pos, l1, 3), p2 = findClause(ca, pos, l2, 3);
                if (p1 == CRef_Undef || p2 == CRef_Undef) continue;
                neg_gate[i] = neg_gate[j] = 1;
                pos_gate[indexOf(pos, p1)] = pos_gate[indexOf(pos, p2)] = 1;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool SimpSolver::findGate(Var v, const vec<CRef>& pos, const vec<CRef>& neg, vec<char>& pos_gate,
                          vec<char>& neg_gate) {
    pos_gate.clear();
    neg_gate.clear();
    pos_gate.growTo(pos.size(), 0);
    neg_gate.growTo(neg.size(), 0);
    gate_seen.growTo(2 * nVars(), 0);
    bool found = andGate(ca, gate_seen, mkLit(v), pos, neg, pos_gate, neg_gate) ||
                 andGate(ca, gate_seen, ~mkLit(v), neg, pos, neg_gate, pos_gate) ||
                 xorGate(ca, v, pos, neg, xor_max_size, pos_gate, neg_gate) || iteGate(ca, v, pos, neg, pos_gate, neg_gate);
    if (found) gates_found++;
    return found;
}
