#include <algorithm>
#include <cstdint>
#include <vector>

#include "simp/SimpSolver.h"

using namespace Trevium;

// XOR constraints encoded as clauses are found and reasoned on by Gauss-Jordan elimination:
// parity formulas are hard for resolution but linear algebra over GF(2) decides them at once.
// The derived units and equivalences go back as clauses; an inconsistent system refutes the
// formula. With a proof, every sum of two XORs is written out as clauses derived by resolution,
// which is only affordable for short sums: the elimination then forms no longer ones.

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

// Elimination for a proof: rows are summed only while the sum has at most 'limit' variables, and
// each sum is written as its clauses, each derived from the two rows' clauses by resolution on
// the variables they share. A clause C of the sum, extended by any assignment of all but the last
// shared variable, is RUP (the two rows then force that variable both ways); a clause extended
// over the first k shared variables is RUP from the two extensions over k + 1. The extensions are
// deleted once C stands. 'emit' writes one proof line (true: an addition); the lines are counted
// against 'budget'. The rows are left reduced as far as that went.
struct ProofRow {
    std::vector<Var> vars;  // sorted
    bool             rhs;
    bool             derived;  // a sum, not one of the XORs found
};

bool contains(const std::vector<Var>& vs, Var v) { return std::binary_search(vs.begin(), vs.end(), v); }

template<class Emit>
void writeSum(const ProofRow& a, const ProofRow& b, const ProofRow& sum, Emit emit, vec<Lit>& lits) {
    std::vector<Var> shared;
    std::set_intersection(a.vars.begin(), a.vars.end(), b.vars.begin(), b.vars.end(), std::back_inserter(shared));
    int n = (int)sum.vars.size(), t = (int)shared.size();
    for (uint32_t bits = 0; bits < (1u << n); bits++) {
        // The clause that forbids the assignment 'bits', when its parity is the wrong one.
        if ((__builtin_popcount(bits) & 1) == (int)sum.rhs) continue;
        for (int k = t - 1; k >= 0; k--)
            for (uint32_t ext = 0; ext < (1u << k); ext++) {
                lits.clear();
                for (int i = 0; i < n; i++) lits.push(mkLit(sum.vars[i], bits >> i & 1));
                for (int i = 0; i < k; i++) lits.push(mkLit(shared[i], ext >> i & 1));
                emit(lits, true);
            }
        for (int k = t - 1; k >= 1; k--)
            for (uint32_t ext = 0; ext < (1u << k); ext++) {
                lits.clear();
                for (int i = 0; i < n; i++) lits.push(mkLit(sum.vars[i], bits >> i & 1));
                for (int i = 0; i < k; i++) lits.push(mkLit(shared[i], ext >> i & 1));
                emit(lits, false);
            }
    }
}

// The columns are taken greedily: next the one in the fewest rows not yet used as pivots, whose
// sums stay the shortest; its pivot is its shortest row.
template<class Emit>
void certifiedElimination(std::vector<ProofRow>& rows, int limit, int64_t& budget, Emit emit) {
    std::vector<char> pivot(rows.size(), 0);
    std::vector<Var>  done;  // sorted
    vec<Lit>          lits;
    for (;;) {
        std::vector<std::pair<Var, int>> count;  // (column, rows) over the rows not yet pivots
        for (int r = 0; r < (int)rows.size(); r++)
            if (!pivot[r])
                for (Var v : rows[r].vars) count.push_back({v, 1});
        if (count.empty() || budget <= 0) return;
        std::sort(count.begin(), count.end());
        Var c = var_Undef;
        int best = INT32_MAX;
        for (size_t i = 0; i < count.size();) {
            size_t j = i;
            while (j < count.size() && count[j].first == count[i].first) j++;
            if ((int)(j - i) < best && !contains(done, count[i].first)) {
                best = (int)(j - i);
                c = count[i].first;
            }
            i = j;
        }
        if (c == var_Undef) return;
        done.insert(std::lower_bound(done.begin(), done.end(), c), c);
        int p = -1;
        for (int r = 0; r < (int)rows.size(); r++)
            if (!pivot[r] && contains(rows[r].vars, c) && (p < 0 || rows[r].vars.size() < rows[p].vars.size())) p = r;
        if (p < 0) continue;
        pivot[p] = 1;
        for (int r = 0; r < (int)rows.size() && budget > 0; r++) {
            if (r == p || !contains(rows[r].vars, c)) continue;
            ProofRow sum;
            std::set_symmetric_difference(rows[r].vars.begin(), rows[r].vars.end(), rows[p].vars.begin(), rows[p].vars.end(),
                                          std::back_inserter(sum.vars));
            sum.rhs = rows[r].rhs != rows[p].rhs;
            sum.derived = true;
            if ((int)sum.vars.size() > limit) continue;
            int t = (int)(rows[r].vars.size() + rows[p].vars.size() - sum.vars.size()) / 2;
            budget -= (int64_t)(1 << (sum.vars.size() > 0 ? sum.vars.size() - 1 : 0)) * ((2 << t) - 1);
            writeSum(rows[r], rows[p], sum, emit, lits);
            rows[r] = std::move(sum);
            // 0 = 1: the empty clause is written; nothing more is needed.
            if (rows[r].vars.empty() && rows[r].rhs) return;
        }
    }
}

}  // namespace

// A clause can belong to an XOR over its variables: k literals forbid one assignment each, and
// the 2^(k-1) clauses of one parity of negations forbid every assignment of the other parity.
// Each XOR is found once, from its clause with the smallest negation mask (0 or 1).
bool SimpSolver::xorReasoning() {
    assert(decisionLevel() == 0);
    assert(registered());
    if (!ok) return false;

    // Detection: clauses of 2 to xor_max_size literals, from the shortest occurrence list.
    std::vector<Xor> xors;
    std::vector<Var> vs;
    for (int i = 0; i < clauses.size(); i++) {
        // The lists lie anywhere: their sizes, then their entries, are fetched for later clauses.
        if (i + 16 < clauses.size()) prefetchListSizes(clauses[i + 16]);
        if (i + 8 < clauses.size()) prefetchShortestList(clauses[i + 8]);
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
        const auto cs = occurs.lookup(best);
        const uint32_t abs = c.abstraction();
        for (int j = 0; j < cs.size(); j++) {
            const Clause& d = ca[cs[j]];
            if (d.mark() != 0 || d.size() != k || d.abstraction() != abs) continue;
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

    // A unit or an equivalence found among the rows.
    auto implied = [&](const std::vector<Var>& vars, bool rhs) {
        ps.clear();
        if (vars.size() == 1) {
            ps.push(mkLit(vars[0], !rhs));
            xor_units++;
            return storeClause(ps, true);
        }
        // a XOR b = rhs: a == b, or a == not b.
        Lit la = mkLit(vars[0]), lb = mkLit(vars[1], rhs);
        xor_equivs++;
        ps.push(~la);
        ps.push(lb);
        if (!storeClause(ps, true)) return false;
        ps.clear();
        ps.push(la);
        ps.push(~lb);
        return storeClause(ps, true);
    };

    // With a proof: sums of at most five variables, each written out (up to 16 clauses of the sum,
    // each with its derivation), within a number of proof lines in proportion to the formula.
    int64_t proof_budget = 4 * (int64_t)clauses.size() + 100000;
    auto    certified = [&](const std::vector<int>& m) {
        std::vector<ProofRow> rows;
        for (int i : m) rows.push_back({xors[i].vars, xors[i].rhs, false});
        certifiedElimination(rows, 5, proof_budget, [&](const vec<Lit>& c, bool add) {
            if (add)
                proofAdd(c);
            else
                proofDelete(c);
        });
        for (const ProofRow& r : rows) {
            if (r.vars.empty() && r.rhs) return false;
            if (r.derived && (r.vars.size() == 1 || r.vars.size() == 2) && !implied(r.vars, r.rhs)) return false;
        }
        return ok;
    };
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
        // The certified elimination picks each column by a pass over the rows: smaller systems only.
        if (certifiedUNSAT) {
            if (m.size() <= 2000 && !certified(m)) {
                for (Var v : var_of) col[v] = -1;
                return ok = false;
            }
        } else if (cost <= 4e8) {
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
                if (n == 1)
                    implied({var_of[a]}, g.rhs[r]);
                else if (n == 2)
                    implied({var_of[a], var_of[b]}, g.rhs[r]);
            }
        }
        for (Var v : var_of) col[v] = -1;
        if (!ok) return false;
    }
    return ok;
}
