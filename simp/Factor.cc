#include <queue>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mtl/ZeroedArray.h"
#include "simp/SimpSolver.h"

using namespace Trevium;

// Bounded variable addition. Clauses (m | R) for every m in a literal set M and every rest R in a
// family of rests make a product M x R; a new variable x replaces it by (x | R) for each rest and
// (~x | m) for each m, |M| + |R| clauses instead of |M| * |R|. Pairwise at-most-one and at-most-k
// constraints are such products many times over. The search starts from the most frequent literal
// l: M grows one literal at a time, by the literal that completes the most of l's clauses to a
// product, for as long as the saving grows.
//
// x is defined by the new clauses, so the formula keeps its models on the other variables and a
// model needs nothing for x; x is the solver's own and models leave it out. In a proof the
// clauses (x | R) are RAT on x (no clause holds ~x yet), the clauses (~x | m) RAT on ~x (their
// resolvents are the product's clauses, still present); the product is then deleted.

namespace {

// The saving of replacing the product of m literals and k rests.
long saving(long m, long k) { return m * k - m - k; }

struct Match {
    Lit  lit;  // the literal that replaces l in the row's clause
    int  row;
    CRef cr;   // the row's clause with it
};

// Per literal code, a list of clause references, all lists in one block: a counting pass sizes
// each exactly, and a list that outgrows its room moves to the end of the block. A million small
// vectors would cost a header each and, freed, stay with the process.
class LitLists {
    struct Span {
        uint32_t start, size, cap;
    };
    vec<Span> spans;
    vec<CRef> pool;

public:
    explicit LitLists(int n) : spans(n, Span{0, 0, 0}) {}
    int         lists() const { return spans.size(); }
    void        grow(int n) { spans.growTo(n, Span{0, 0, 0}); }
    int         size(int code) const { return (int)spans[code].size; }
    CRef*       begin(int code) { return (CRef*)pool + spans[code].start; }
    CRef*       end(int code) { return begin(code) + spans[code].size; }
    void        truncate(int code, int n) { spans[code].size = (uint32_t)n; }
    // Before any push: count each entry to come, then lay the lists out with just that room.
    void count(int code) { spans[code].cap++; }
    void layOut() {
        uint32_t at = 0;
        for (int code = 0; code < spans.size(); code++) {
            spans[code].start = at;
            at += spans[code].cap;
        }
        pool.growTo((int)at);
    }
    void push(int code, CRef cr) {
        Span& s = spans[code];
        if (s.size == s.cap) {
            uint32_t start = (uint32_t)pool.size();
            pool.growTo(pool.size() + s.cap + (s.cap >> 1) + 2);
            for (uint32_t i = 0; i < s.size; i++) pool[start + i] = pool[s.start + i];
            s.start = start;
            s.cap = (uint32_t)pool.size() - start;
        }
        pool[s.start + s.size++] = cr;
    }
};

}  // namespace

bool SimpSolver::factorClauses() {
    assert(decisionLevel() == 0);
    assert(use_simplification && registered());
    if (!ok) return false;
    uint64_t budget = searchShare(factor_effort, factor_props_mark) + factor_base_steps;
    uint64_t steps = 0;

    // Per literal, the live problem clauses over unassigned variables; deleted ones go lazily.
    LitLists occ(2 * nVars());
    auto eligible = [&](CRef cr) {
        const Clause& c = ca[cr];
        if (c.mark() != 0 || c.size() < 2) return false;
        for (int k = 0; k < c.size(); k++)
            if (value(c[k]) != l_Undef) return false;
        return true;
    };
    auto enlist = [&](CRef cr) {
        const Clause& c = ca[cr];
        for (int k = 0; k < c.size(); k++) occ.push(toInt(c[k]), cr);
    };
    for (int i = 0; i < clauses.size(); i++)
        if (eligible(clauses[i])) {
            const Clause& c = ca[clauses[i]];
            for (int k = 0; k < c.size(); k++) occ.count(toInt(c[k]));
        }
    occ.layOut();
    for (int i = 0; i < clauses.size(); i++)
        if (eligible(clauses[i])) enlist(clauses[i]);
    // The list of 'code' without its deleted clauses; its size.
    auto live = [&](int code) {
        int j = 0;
        for (CRef* c = occ.begin(code); c != occ.end(code); c++)
            if (ca[*c].mark() == 0) occ.begin(code)[j++] = *c;
        occ.truncate(code, j);
        return j;
    };

    std::priority_queue<std::pair<int, int>> queue;  // (occurrences, literal code), most first
    for (int code = 0; code < occ.lists(); code++)
        if (occ.size(code) >= 2) queue.push({occ.size(code), code});

    // Per literal code; on a large formula a pass writes few of their entries. last_row: the
    // row last counted for the literal, plus one.
    ZeroedArray<char>              marked(occ.lists()), in_m(occ.lists());
    ZeroedArray<int>               count(occ.lists()), last_row(occ.lists());
    std::vector<Lit>               m_lits;
    std::vector<std::vector<CRef>> rows, kept;  // per rest: its clause with each literal of m_lits
    std::vector<Match>             matches;
    std::unordered_set<CRef>       taken;
    vec<Lit>                       ps;

    while (!queue.empty() && steps < budget && !interrupted()) {
        auto [n, code] = queue.top();
        queue.pop();
        Lit l = toLit(code);
        if (value(l) != l_Undef || isEliminated(var(l))) continue;
        if (live(code) != n) {
            if (occ.size(code) >= 2) queue.push({occ.size(code), code});
            continue;
        }

        m_lits.assign(1, l);
        in_m[code] = 1;
        rows.clear();
        for (CRef* cr = occ.begin(code); cr != occ.end(code); cr++) rows.push_back({*cr});
        for (;;) {
            matches.clear();
            for (int i = 0; i < (int)rows.size(); i++) {
                const Clause& c = ca[rows[i][0]];
                // The clauses completing this row lie under each of its other literals: under
                // the rarest one, the fewest.
                Lit rare = lit_Undef;
                for (int k = 0; k < c.size(); k++)
                    if (c[k] != l && (rare == lit_Undef || occ.size(toInt(c[k])) < occ.size(toInt(rare)))) rare = c[k];
                for (int k = 0; k < c.size(); k++)
                    if (c[k] != l) marked[toInt(c[k])] = 1;
                for (CRef* rc = occ.begin(toInt(rare)); rc != occ.end(toInt(rare)); rc++) {
                    CRef          dr = *rc;
                    const Clause& d = ca[dr];
                    steps++;
                    if (dr == rows[i][0] || d.mark() != 0 || d.size() != c.size()) continue;
                    Lit other = lit_Undef;
                    bool one = true;
                    for (int k = 0; k < d.size() && one; k++) {
                        if (marked[toInt(d[k])]) continue;
                        one = other == lit_Undef;
                        other = d[k];
                    }
                    steps += d.size();
                    // Only l is left out: 'other' takes its place.
                    if (!one || other == lit_Undef || marked[toInt(~other)] || in_m[toInt(other)]) continue;
                    matches.push_back({other, i, dr});
                }
                for (int k = 0; k < c.size(); k++) marked[toInt(c[k])] = 0;
            }
            // The literal completing the most rows, each row counted once.
            Lit best = lit_Undef;
            for (const Match& mt : matches) {
                int x = toInt(mt.lit);
                if (last_row[x] == mt.row + 1) continue;
                last_row[x] = mt.row + 1;
                if (++count[x] > (best == lit_Undef ? 0 : count[toInt(best)])) best = mt.lit;
            }
            int best_rows = best == lit_Undef ? 0 : count[toInt(best)];
            for (const Match& mt : matches) count[toInt(mt.lit)] = 0, last_row[toInt(mt.lit)] = 0;
            long m = (long)m_lits.size();
            if (best == lit_Undef || saving(m + 1, best_rows) <= saving(m, (long)rows.size())) break;

            // The rows it completes stay, each with its clause for 'best' (duplicate clauses
            // may complete two rows with one clause: only once).
            kept.clear();
            taken.clear();
            int row = -1;
            for (const Match& mt : matches) {
                if (mt.lit != best || mt.row == row || taken.count(mt.cr)) continue;
                row = mt.row;
                taken.insert(mt.cr);
                kept.push_back(rows[mt.row]);
                kept.back().push_back(mt.cr);
            }
            std::swap(rows, kept);
            m_lits.push_back(best);
            in_m[toInt(best)] = 1;
        }
        for (Lit p : m_lits) in_m[toInt(p)] = 0;
        long m = (long)m_lits.size(), k = (long)rows.size();
        if (m < 2 || saving(m, k) <= 0) continue;

        Var x = newVar();
        factor_vars.push(x);
        factored[x] = 1;
        for (Lit p : m_lits) factored[var(p)] = 1;
        factored_vars++;
        occ.grow(2 * nVars());
        marked.growTo(occ.lists()), in_m.growTo(occ.lists());
        count.growTo(occ.lists()), last_row.growTo(occ.lists());
        for (const auto& r : rows) {
            ps.clear();
            ps.push(mkLit(x));
            const Clause& c = ca[r[0]];
            for (int j = 0; j < c.size(); j++)
                if (c[j] != l) ps.push(c[j]);
            if (!storeClause(ps, true, mkLit(x))) return false;
            enlist(clauses.last());
        }
        for (Lit p : m_lits) {
            ps.clear();
            ps.push(~mkLit(x));
            ps.push(p);
            if (!storeClause(ps, true, ~mkLit(x))) return false;
            enlist(clauses.last());
        }
        for (const auto& r : rows)
            for (CRef cr : r) removeProblemClause(cr);
        factored_clauses += (int)(m * k);
        for (Lit p : m_lits) queue.push({live(toInt(p)), toInt(p)});
        queue.push({occ.size(toInt(mkLit(x))), toInt(mkLit(x))});
        queue.push({occ.size(toInt(~mkLit(x))), toInt(~mkLit(x))});
    }
    if (verbosity >= 2) printf("c factoring: %d variables added, %llu steps\n", factored_vars, (unsigned long long)steps);
    return ok;
}
