#include <algorithm>
#include <unordered_map>
#include <vector>

#include "simp/SimpSolver.h"

using namespace Trevium;

// Congruence closure over the gates the clauses define: AND gates (y | ~l1 | .. | ~lk with the
// binaries ~y | li), XOR gates of two inputs (the four clauses of one parity over three variables)
// and if-then-else gates (the four clauses of y = c ? t : e). Two gates of one kind over the same
// inputs, up to the equivalences found so far, have equivalent outputs; each merge may make more
// gates equal, until none does. The equivalences go in as binary clauses, and the substitution of
// equivalent literals (simp/Equivalences.cc) replaces them.
//
// In a proof, each binary clause follows by propagation once the gate's first input is fixed
// either way: the two clauses with that input and its negation are written first, and deleted
// after the binary.

namespace {

using Gate = SimpSolver::CircuitGate;
const Gate::Kind And = Gate::And, Xor = Gate::Xor, Ite = Gate::Ite;

struct KeyHash {
    size_t operator()(const std::vector<int>& k) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (int x : k) h = (h ^ (uint64_t)x) * 0xBF58476D1CE4E5B9ull;
        return (size_t)(h ^ (h >> 31));
    }
};

}  // namespace

// The gates among the live clauses over unassigned variables, within 'budget' steps.
void SimpSolver::extractGates(std::vector<CircuitGate>& gates, uint64_t& steps, uint64_t budget) {
    // The live clauses over unassigned variables, listed per literal in clause order: binaries by
    // their other literal, ternaries by reference. Each list set lies in one flat array, sized by a
    // counting pass, so that a formula of millions of clauses pays a few words per clause.
    int              nodes = 2 * nVars();
    std::vector<int> bin_start(nodes + 1, 0), ter_start(nodes + 1, 0);
    auto live = [&](const Clause& c) {
        if (c.mark() != 0) return false;
        for (int k = 0; k < c.size(); k++)
            if (value(c[k]) != l_Undef) return false;
        return true;
    };
    for (int i = 0; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        if (!live(c)) continue;
        steps += c.size();
        if (c.size() == 2) {
            bin_start[toInt(c[0])]++;
            bin_start[toInt(c[1])]++;
        } else if (c.size() == 3)
            for (int k = 0; k < 3; k++) ter_start[toInt(c[k])]++;
    }
    // Each start first marks its list's end, and the lists fill from their ends, the clauses taken
    // backwards: the lists come out in clause order, with no second array of positions.
    for (int a = 0; a < nodes; a++) {
        bin_start[a + 1] += bin_start[a];
        ter_start[a + 1] += ter_start[a];
    }
    std::vector<Lit>  bin_lits(bin_start[nodes]);
    std::vector<CRef> ters(ter_start[nodes]);
    for (int i = clauses.size() - 1; i >= 0; i--) {
        const Clause& c = ca[clauses[i]];
        if ((c.size() != 2 && c.size() != 3) || !live(c)) continue;
        if (c.size() == 2) {
            bin_lits[--bin_start[toInt(c[1])]] = c[0];
            bin_lits[--bin_start[toInt(c[0])]] = c[1];
        } else {
            for (int k = 0; k < 3; k++) ters[--ter_start[toInt(c[k])]] = clauses[i];
        }
    }
    auto bins = [&](Lit a, int& n) {
        n = bin_start[toInt(a) + 1] - bin_start[toInt(a)];
        return bin_lits.data() + bin_start[toInt(a)];
    };
    auto ter_size = [&](Lit a) { return ter_start[toInt(a) + 1] - ter_start[toInt(a)]; };
    auto holds = [](const Clause& d, Lit x) { return d[0] == x || d[1] == x || d[2] == x; };
    // Is there a ternary (a | b | c)? Its shortest literal list says.
    auto has = [&](Lit a, Lit b, Lit c) {
        if (ter_size(b) < ter_size(a)) std::swap(a, b);
        if (ter_size(c) < ter_size(a)) std::swap(a, c);
        for (int i = ter_start[toInt(a)]; i < ter_start[toInt(a) + 1]; i++) {
            const Clause& d = ca[ters[i]];
            if (holds(d, b) && holds(d, c)) return true;
        }
        return false;
    };
    // The third literals of the ternaries with a and b, in clause order.
    std::vector<Lit> thirds;
    auto thirdsOf = [&](Lit a, Lit b) {
        thirds.clear();
        Lit p = ter_size(b) < ter_size(a) ? b : a, q = p == a ? b : a;
        for (int i = ter_start[toInt(p)]; i < ter_start[toInt(p) + 1]; i++) {
            const Clause& d = ca[ters[i]];
            if (!holds(d, q)) continue;
            for (int k = 0; k < 3; k++)
                if (d[k] != p && d[k] != q) thirds.push_back(d[k]);
        }
        return !thirds.empty();
    };

    std::vector<char> marked(nodes, 0);
    for (int ci = 0; ci < clauses.size() && steps <= budget; ci++) {
        const Clause& c = ca[clauses[ci]];
        if (c.size() < 3 || !live(c)) continue;
        // AND gates: y is the literal whose negation implies the negation of every other one.
        for (int k = 0; k < c.size(); k++) {
            Lit y = c[k];
            int        n_imp;
            const Lit* imp = bins(~y, n_imp);
            if (n_imp < c.size() - 1) continue;
            steps += n_imp + c.size();
            for (int b = 0; b < n_imp; b++) marked[toInt(imp[b])] = 1;
            bool all = true;
            for (int j = 0; j < c.size() && all; j++) all = j == k || marked[toInt(~c[j])];
            for (int b = 0; b < n_imp; b++) marked[toInt(imp[b])] = 0;
            if (!all) continue;
            Gate g{And, y, {}};
            for (int j = 0; j < c.size(); j++)
                if (j != k) g.in.push_back(~c[j]);
            gates.push_back(g);
        }
        if (c.size() != 3) continue;
        Lit l[3] = {c[0], c[1], c[2]};
        // XOR gates: the clause's own parity pattern complete; each variable is an output.
        steps += 4;
        if (has(l[0], ~l[1], ~l[2]) && has(~l[0], l[1], ~l[2]) && has(~l[0], ~l[1], l[2])) {
            // l0 | l1 | l2 excludes all false: the sum of the literals is odd, so
            // l0 = l1 ^ l2 ^ 1, and with the signs of the variables folded in, for each output.
            int parity = 1 ^ sign(l[0]) ^ sign(l[1]) ^ sign(l[2]);
            for (int k = 0; k < 3; k++) {
                Var o = var(l[k]), a = var(l[(k + 1) % 3]), b = var(l[(k + 2) % 3]);
                gates.push_back(Gate{Xor, mkLit(o, parity == 1), {mkLit(std::min(a, b)), mkLit(std::max(a, b))}});
            }
        }
        // ITE gates from their clause (~y | ~c | t): (~y | c | e), (y | ~c | ~t), (y | c | ~e).
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                if (i == j) continue;
                Lit y = ~l[i], cnd = ~l[j], t = l[3 - i - j];
                steps++;
                if (!has(y, ~cnd, ~t)) continue;
                if (!thirdsOf(~y, cnd)) continue;
                for (Lit e : thirds) {
                    steps++;
                    if (var(e) == var(t) || var(e) == var(y) || var(e) == var(cnd) || !has(y, cnd, ~e)) continue;
                    gates.push_back(Gate{Ite, y, {cnd, t, e}});
                }
            }
    }
}

bool SimpSolver::congruenceClosure() {
    assert(decisionLevel() == 0);
    assert(use_simplification && registered());
    if (!ok) return false;
    uint64_t budget = searchShare(congruence_effort, congruence_props_mark) + congruence_base_steps;
    uint64_t steps = 0;

    std::vector<Gate> gates;
    extractGates(gates, steps, budget);
    congruence_gates += (int)gates.size();

    // Union-find over literals: rep[v] is the literal v stands for, through the merges so far.
    std::vector<Lit> rep(nVars());
    for (Var v = 0; v < nVars(); v++) rep[v] = mkLit(v);
    auto find = [&](Lit p) {
        Lit r = mkLit(var(p));
        while (rep[var(r)] != mkLit(var(r))) r = rep[var(r)] ^ sign(r);
        rep[var(p)] = r;  // the next look-up of p's variable is one step
        return r ^ sign(p);
    };

    // The normal form of a gate: its key (kind and inputs up to the merges) and the literal its
    // output then stands for; false when the gate says nothing that way.
    std::vector<int> key;
    auto normal = [&](const Gate& g, Lit& out) {
        key.clear();
        key.push_back(g.kind);
        out = g.out;
        if (g.kind == And) {
            for (Lit p : g.in) key.push_back(toInt(find(p)));
            std::sort(key.begin() + 1, key.end());
            key.erase(std::unique(key.begin() + 1, key.end()), key.end());
            for (size_t i = 2; i < key.size(); i++)
                if ((key[i] ^ 1) == key[i - 1]) return false;  // a constant
            return key.size() > 2;
        }
        if (g.kind == Xor) {
            Lit a = find(g.in[0]), b = find(g.in[1]);
            if (var(a) == var(b)) return false;
            out = g.out ^ (sign(a) != sign(b));
            key.push_back(std::min(var(a), var(b)));
            key.push_back(std::max(var(a), var(b)));
            return true;
        }
        Lit c = find(g.in[0]), t = find(g.in[1]), e = find(g.in[2]);
        if (sign(c)) std::swap(t, e), c = ~c;
        if (var(t) == var(e) || var(c) == var(t) || var(c) == var(e)) return false;
        if (sign(t)) t = ~t, e = ~e, out = ~out;
        key.push_back(toInt(c));
        key.push_back(toInt(t));
        key.push_back(toInt(e));
        return true;
    };

    vec<Lit> ps;
    int      merges = 0;
    // y and z are equivalent: both binaries, each after its two clauses that fix the pivot x.
    auto equivalent = [&](Lit y, Lit z, Lit x) {
        for (int dir = 0; dir < 2 && ok; dir++) {
            Lit a = dir == 0 ? ~y : y, b = dir == 0 ? z : ~z;
            Lit cases[2][3] = {{a, b, x}, {a, b, ~x}};
            if (certifiedUNSAT)
                for (auto& cs : cases) proofAdd(cs, 3);
            ps.clear();
            ps.push(a);
            ps.push(b);
            storeClause(ps, true);
            if (certifiedUNSAT)
                for (auto& cs : cases) proofDelete(cs, 3);
        }
        return ok;
    };

    std::unordered_map<std::vector<int>, int, KeyHash> table;  // key: the first gate with it
    for (bool changed = true; changed && steps <= budget;) {
        changed = false;
        table.clear();
        for (int i = 0; i < (int)gates.size() && steps <= budget; i++) {
            const Gate& g = gates[i];
            Lit         out;
            steps += g.in.size() + 1;
            if (!normal(g, out)) continue;
            auto [it, fresh] = table.emplace(key, i);
            if (fresh) continue;
            Lit other;
            normal(gates[it->second], other);
            Lit y = find(out), z = find(other);
            if (y == z) continue;
            if (!equivalent(out, other, g.in[0])) return false;
            merges++;
            changed = true;
            // A literal equivalent to its negation: the substitution refutes the formula.
            if (y == ~z) {
                changed = false;
                break;
            }
            rep[var(y)] = z ^ sign(y);
        }
    }
    congruence_merges += merges;
    if (verbosity >= 2) printf("c congruence: %d gates, %d merged\n", (int)gates.size(), merges);
    return merges == 0 || substituteEquivalences();
}
