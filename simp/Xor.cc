#include <algorithm>
#include <cstdint>
#include <vector>

#include "simp/SimpSolver.h"

using namespace Trevium;

// XOR constraints encoded as clauses are found and reasoned on by Gauss-Jordan elimination:
// parity formulas are hard for resolution but linear algebra over GF(2) decides them at once.
// The derived units and equivalences go back as clauses; an inconsistent system refutes the
// formula. The derived clauses are no resolution steps, so this is skipped when a proof is kept.

namespace {

struct Xor {
    std::vector<Var> vars;  // sorted
    bool             rhs;   // the XOR of the variables' values
};


// Rows of a GF(2) system over one connected set of variables, packed in 64-bit words.
struct Gauss {
    int                                cols, words;
    std::vector<std::vector<uint64_t>> rows;
    std::vector<char>                  rhs;

    explicit Gauss(int n) : cols(n), words((n + 63) / 64) {}
    void add(const std::vector<int>& cs, bool b) {
        rows.emplace_back(words, 0);
        for (int c : cs) rows.back()[c >> 6] ^= 1ull << (c & 63);
        rhs.push_back(b);
    }
    bool bit(int r, int c) const { return rows[r][c >> 6] >> (c & 63) & 1; }

    // Reduced row echelon form; the rows past the rank are zero.
    int reduce() {
        int rank = 0;
        for (int c = 0; c < cols && rank < (int)rows.size(); c++) {
            int p = rank;
            while (p < (int)rows.size() && !bit(p, c)) p++;
            if (p == (int)rows.size()) continue;
            std::swap(rows[p], rows[rank]);
            std::swap(rhs[p], rhs[rank]);
            for (int r = 0; r < (int)rows.size(); r++) {
                if (r == rank || !bit(r, c)) continue;
                for (int w = c >> 6; w < words; w++) rows[r][w] ^= rows[rank][w];
                rhs[r] ^= rhs[rank];
            }
            rank++;
        }
        return rank;
    }
};

}  // namespace

// A clause can belong to an XOR over its variables: k literals forbid one assignment each, and
// the 2^(k-1) clauses of one parity of negations forbid every assignment of the other parity.
// Each XOR is found once, from its clause with the smallest negation mask (0 or 1).
bool SimpSolver::xorReasoning() {
    assert(decisionLevel() == 0);
    completeRegistration();
    if (!ok) return false;

    // Detection: clauses of 2 to xor_max_size literals, from the shortest occurrence list.
    std::vector<Xor> xors;
    std::vector<Var> vs;
    for (int i = 0; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        int           k = c.size();
        if (c.mark() != 0 || k < 2 || k > xor_max_size) continue;
        vs.clear();
        bool assigned = false;
        for (int j = 0; j < k; j++) {
            vs.push_back(var(c[j]));
            assigned |= value(c[j]) != l_Undef;
        }
        if (assigned) continue;
        std::sort(vs.begin(), vs.end());
        uint32_t mask = 0;
        for (int j = 0; j < k; j++)
            if (sign(c[j])) mask |= 1u << (std::lower_bound(vs.begin(), vs.end(), var(c[j])) - vs.begin());
        int parity = __builtin_popcount(mask) & 1;
        if (mask != (uint32_t)parity) continue;

        Var best = vs[0];
        for (Var v : vs)
            if (occurs[v].size() < occurs[best].size()) best = v;
        uint64_t         seen_masks = 0;
        const vec<CRef>& cs = occurs.lookup(best);
        for (int j = 0; j < cs.size(); j++) {
            const Clause& d = ca[cs[j]];
            if (d.mark() != 0 || d.size() != k || d.abstraction() != c.abstraction()) continue;
            uint32_t dm = 0;
            bool     same = true;
            for (int t = 0; t < k && same; t++) {
                auto it = std::lower_bound(vs.begin(), vs.end(), var(d[t]));
                if (it == vs.end() || *it != var(d[t])) {
                    same = false;
                    break;
                }
                if (sign(d[t])) dm |= 1u << (it - vs.begin());
            }
            if (same && (__builtin_popcount(dm) & 1) == parity) seen_masks |= 1ull << dm;
        }
        if (__builtin_popcountll(seen_masks) == 1 << (k - 1)) xors.push_back({vs, parity == 0});
    }
    xors_found += (int)xors.size();
    if (xors.empty()) return true;

    // Connected sets of variables, each solved on its own.
    std::vector<int> comp(nVars(), -1), parent;
    auto             findRoot = [&](int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const Xor& x : xors)
        for (Var v : x.vars)
            if (comp[v] < 0) {
                comp[v] = (int)parent.size();
                parent.push_back(comp[v]);
            }
    for (const Xor& x : xors)
        for (Var v : x.vars) parent[findRoot(comp[v])] = findRoot(comp[x.vars[0]]);

    std::vector<std::vector<int>> members(parent.size());  // xor indices by root
    for (int i = 0; i < (int)xors.size(); i++) members[findRoot(comp[xors[i].vars[0]])].push_back(i);

    vec<Lit>         ps;
    std::vector<int> col(nVars(), -1);
    std::vector<Var> var_of;
    for (const std::vector<int>& m : members) {
        if (m.empty()) continue;
        var_of.clear();
        for (int i : m)
            for (Var v : xors[i].vars)
                if (col[v] < 0) {
                    col[v] = (int)var_of.size();
                    var_of.push_back(v);
                }
        // Dense elimination costs rows x columns x words: large systems are left to the search.
        double cost = (double)m.size() * (double)var_of.size() * ((var_of.size() + 63) / 64);
        if (cost <= 4e8) {
            Gauss            g((int)var_of.size());
            std::vector<int> cs;
            for (int i : m) {
                cs.clear();
                for (Var v : xors[i].vars) cs.push_back(col[v]);
                g.add(cs, xors[i].rhs);
            }
            int rank = g.reduce();
            for (int r = rank; r < (int)g.rows.size(); r++)
                if (g.rhs[r]) {
                    for (Var v : var_of) col[v] = -1;
                    return ok = false;
                }
            for (int r = 0; r < rank && ok; r++) {
                int n = 0, a = -1, b = -1;
                for (int w = 0; w < g.words && n <= 2; w++)
                    for (uint64_t bits = g.rows[r][w]; bits && n <= 2; bits &= bits - 1, n++)
                        (a < 0 ? a : b) = w * 64 + __builtin_ctzll(bits);
                if (n == 1) {
                    ps.clear();
                    ps.push(mkLit(var_of[a], !g.rhs[r]));
                    xor_units++;
                    storeClause(ps, true);
                } else if (n == 2) {
                    // a XOR b = rhs: a == b, or a == not b.
                    Lit la = mkLit(var_of[a]), lb = mkLit(var_of[b], g.rhs[r]);
                    xor_equivs++;
                    ps.clear();
                    ps.push(~la);
                    ps.push(lb);
                    if (storeClause(ps, true)) {
                        ps.clear();
                        ps.push(la);
                        ps.push(~lb);
                        storeClause(ps, true);
                    }
                }
            }
        }
        for (Var v : var_of) col[v] = -1;
        if (!ok) return false;
    }
    return ok;
}
