#include <algorithm>
#include <unordered_map>
#include <unordered_set>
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

uint64_t tripleKey(Lit a, Lit b, Lit c) {
    int x[3] = {toInt(a), toInt(b), toInt(c)};
    std::sort(x, x + 3);
    return ((uint64_t)x[0] << 42) | ((uint64_t)x[1] << 21) | (uint64_t)x[2];
}

uint64_t pairKey(Lit a, Lit b) {
    int x = toInt(a), y = toInt(b);
    if (x > y) std::swap(x, y);
    return ((uint64_t)x << 32) | (uint64_t)y;
}

}  // namespace

// The gates among the live clauses over unassigned variables, within 'budget' steps.
void SimpSolver::extractGates(std::vector<CircuitGate>& gates, uint64_t& steps, uint64_t budget) {
    // The live clauses over unassigned variables: binaries by literal, ternaries as sets.
    int                                      nodes = 2 * nVars();
    std::vector<std::vector<Lit>>            bins(nodes);  // bins[a]: every b with a clause (a | b)
    std::unordered_set<uint64_t>             triples;
    std::unordered_map<uint64_t, std::vector<Lit>> thirds;  // per pair of a ternary, its third literals
    std::vector<CRef>                        longer;
    for (int i = 0; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        if (c.mark() != 0) continue;
        bool assigned = false;
        for (int k = 0; k < c.size() && !assigned; k++) assigned = value(c[k]) != l_Undef;
        if (assigned) continue;
        steps += c.size();
        if (c.size() == 2) {
            bins[toInt(c[0])].push_back(c[1]);
            bins[toInt(c[1])].push_back(c[0]);
        } else {
            longer.push_back(clauses[i]);
            if (c.size() != 3) continue;
            triples.insert(tripleKey(c[0], c[1], c[2]));
            for (int k = 0; k < 3; k++) thirds[pairKey(c[(k + 1) % 3], c[(k + 2) % 3])].push_back(c[k]);
        }
    }
    auto has = [&](Lit a, Lit b, Lit c) { return triples.count(tripleKey(a, b, c)) > 0; };

    std::vector<char> marked(nodes, 0);
    for (CRef cr : longer) {
        if (steps > budget) break;
        const Clause& c = ca[cr];
        // AND gates: y is the literal whose negation implies the negation of every other one.
        for (int k = 0; k < c.size(); k++) {
            Lit y = c[k];
            const std::vector<Lit>& imp = bins[toInt(~y)];
            if ((int)imp.size() < c.size() - 1) continue;
            steps += imp.size() + c.size();
            for (Lit b : imp) marked[toInt(b)] = 1;
            bool all = true;
            for (int j = 0; j < c.size() && all; j++) all = j == k || marked[toInt(~c[j])];
            for (Lit b : imp) marked[toInt(b)] = 0;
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
                auto it = thirds.find(pairKey(~y, cnd));
                if (it == thirds.end()) continue;
                for (Lit e : it->second) {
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
    uint64_t budget = (uint64_t)congruence_effort * (propagations - congruence_props_mark) / 1000 + congruence_base_steps;
    congruence_props_mark = propagations;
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
