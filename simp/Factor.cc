#include <algorithm>
#include <climits>
#include <queue>
#include <unordered_map>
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
// vectors would cost a header each and, freed, stay with the process. The first layout stays as
// it was laid (it gives each list's room and first size); the few lists that move keep their new
// rooms in a side table, so a literal costs 8 bytes besides its entries.
class LitLists {
    static const uint32_t moved_bit = 1u << 31;
    struct Room {
        uint32_t start, cap;
    };
    // Per code and one more, side by side as they are read together: the start of its first room,
    // its entries and moved_bit once it moved.
    struct Slot {
        uint32_t first, size;
    };
    vec<Slot>                     slots;
    std::unordered_map<int, Room> moved;
    vec<CRef>                     pool;

    Room room(int code) const {
        if (slots[code].size & moved_bit) return moved.at(code);
        return Room{slots[code].first, slots[code + 1].first - slots[code].first};
    }

public:
    explicit LitLists(int n) : slots(n + 1, Slot{0, 0}) {}
    int   lists() const { return slots.size() - 1; }
    void  grow(int n) {
        uint32_t end = slots.last().first;
        slots.growTo(n + 1, Slot{end, 0});
    }
    int   size(int code) const { return (int)(slots[code].size & ~moved_bit); }
    // The list's size before any entry was pushed beyond the counted ones.
    int   firstSize(int code) const { return (int)(slots[code + 1].first - slots[code].first); }
    CRef* begin(int code) { return (CRef*)pool + room(code).start; }
    CRef* end(int code) { return begin(code) + size(code); }
    void  truncate(int code, int n) { slots[code].size = (slots[code].size & moved_bit) | (uint32_t)n; }
    // Before any push: count each entry to come, then lay the lists out with just that room.
    void count(int code) { slots[code + 1].first++; }
    void layOut() {
        for (int code = 0; code < lists(); code++) slots[code + 1].first += slots[code].first;
        pool.growTo((int)slots.last().first);
    }
    void push(int code, CRef cr) {
        Room     r = room(code);
        uint32_t n = (uint32_t)size(code);
        if (n == r.cap) {
            Room to{(uint32_t)pool.size(), r.cap + (r.cap >> 1) + 2};
            pool.growTo((int)(to.start + to.cap));
            for (uint32_t i = 0; i < n; i++) pool[to.start + i] = pool[r.start + i];
            moved[code] = to;
            slots[code].size |= moved_bit;
            r = to;
        }
        pool[r.start + n] = cr;
        slots[code].size++;
    }
};

// The candidate literals, most occurrences first: (occurrences, literal code), the larger pair
// first. Every list with two entries or more starts as one, by its first size; rather than a heap
// of millions, a round of the next largest is collected from the lists when the last round runs
// out. Literals queued again go to a heap beside it.
class Candidates {
    using Key = std::pair<int, int>;
    static const size_t round_size = 1 << 16;
    const LitLists&          occ;
    std::vector<Key>         round;  // the largest first
    size_t                   next = 0;
    Key                      last{INT_MAX, INT_MAX};  // the smallest collected so far
    bool                     collected = false;       // all of them
    std::priority_queue<Key> again;

    void collect() {
        round.clear();
        next = 0;
        auto larger = [](const Key& a, const Key& b) { return a > b; };
        Key  floor{1, INT_MAX};  // lists of two entries or more; later, round_size collected are larger
        for (int code = 0; code < occ.lists(); code++) {
            Key k{occ.firstSize(code), code};
            if (!(floor < k) || !(k < last)) continue;
            round.push_back(k);
            if (round.size() == 2 * round_size) {
                std::nth_element(round.begin(), round.begin() + round_size, round.end(), larger);
                floor = round[round_size];
                round.resize(round_size);
            }
        }
        std::sort(round.begin(), round.end(), larger);
        if (round.size() > round_size) round.resize(round_size);
        if (round.empty()) collected = true;
        else last = round.back();
    }

public:
    explicit Candidates(const LitLists& o) : occ(o) {}
    void push(Key k) { again.push(k); }
    // The largest left, taken out; false when none is left.
    bool pop(Key& k) {
        if (next == round.size() && !collected) collect();
        bool from_round = next < round.size();
        if (!from_round && again.empty()) return false;
        if (from_round && (again.empty() || again.top() < round[next])) {
            k = round[next++];
        } else {
            k = again.top();
            again.pop();
        }
        return true;
    }
};

}  // namespace

bool SimpSolver::factorClauses() {
    assert(decisionLevel() == 0);
    assert(use_simplification && registered());
    if (!ok) return false;
    // Where the units fixed much of the formula before the search (a puzzle and its clues), the
    // products are the remains of constraints that propagation mostly settles: factoring them
    // costs more than the search it could save.
    if (inprocess_rounds == 0 && (uint64_t)trail.size() * 100 > (uint64_t)factor_fixed_max * (uint64_t)nVars()) {
        factor_skipped++;
        return true;
    }
    uint64_t budget = searchShare(factor_effort, factor_props_mark) + factor_base_steps;
    uint64_t steps = 0;

    // A gate's clauses define its output: elimination resolves them away whole, and the search
    // propagates along the circuit. Products of them save a few clauses each and hide the gates:
    // on circuits that costs more conflicts than it saves clauses.
    std::vector<char> gate_var(nVars(), 0);
    if (!factor_gates) {
        std::vector<CircuitGate> gates;
        extractGates(gates, steps, budget);
        // An exactly-one constraint reads as an AND gate for each of its literals, one after the
        // other from its clause: it is a cardinality constraint, the products factoring is for.
        auto sameClause = [](const CircuitGate& g, const CircuitGate& h) {
            if (g.kind != CircuitGate::And || h.kind != CircuitGate::And || g.in.size() != h.in.size()) return false;
            for (Lit p : g.in)
                if (p != ~h.out && std::find(h.in.begin(), h.in.end(), p) == h.in.end()) return false;
            return true;
        };
        for (size_t i = 0; i < gates.size(); i++) {
            bool one = (i == 0 || !sameClause(gates[i - 1], gates[i])) && (i + 1 == gates.size() || !sameClause(gates[i], gates[i + 1]));
            if (one && !gate_var[var(gates[i].out)]) gate_var[var(gates[i].out)] = 1, factor_gates_kept++;
        }
    }

    // Per literal, the live problem clauses over unassigned variables and no gate output; deleted
    // ones go lazily.
    LitLists occ(2 * nVars());
    auto eligible = [&](CRef cr) {
        const Clause& c = ca[cr];
        if (c.mark() != 0 || c.size() < 2) return false;
        for (int k = 0; k < c.size(); k++)
            if (value(c[k]) != l_Undef || gate_var[var(c[k])]) return false;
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
        CRef *b = occ.begin(code), *e = occ.end(code);
        int   j = 0;
        for (CRef* c = b; c != e; c++)
            if (ca[*c].mark() == 0) b[j++] = *c;
        occ.truncate(code, j);
        return j;
    };

    Candidates queue(occ);

    // Per literal code. flags: two bits in one byte, as on a large formula the passes mark
    // nearly every literal in turn; count and last_row (the row last counted for the literal, plus
    // one): a pass writes few of their entries.
    enum : char { marked = 1, in_m = 2 };
    ZeroedArray<char>  flags(occ.lists());
    ZeroedArray<int>   count(occ.lists()), last_row(occ.lists());
    std::vector<Lit>   m_lits;
    std::vector<CRef>  rows, kept;  // per rest, its clause with each literal of m_lits, row after row
    std::vector<int>   renumber;    // per row, its place among the rows kept, or -1
    std::vector<Match> matches;
    vec<Lit>           ps;
    const uint32_t     taken = 2;  // the mark of a clause that completes a row kept, while they are chosen

    std::pair<int, int> top;
    while (steps < budget && !interrupted() && queue.pop(top)) {
        auto [n, code] = top;
        Lit l = toLit(code);
        if (value(l) != l_Undef || isEliminated(var(l))) continue;
        if (live(code) != n) {
            if (occ.size(code) >= 2) queue.push({occ.size(code), code});
            continue;
        }

        m_lits.assign(1, l);
        flags[code] |= in_m;
        rows.assign(occ.begin(code), occ.end(code));
        // Every clause that can complete a row is found once, here: as m_lits grows, rows and
        // their completing literals only drop out, so each later round filters these matches.
        matches.clear();
        for (int i = 0; i < (int)rows.size(); i++) {
            const Clause& c = ca[rows[i]];
            // The clauses completing this row lie under each of its other literals: under
            // the rarest one, the fewest.
            Lit rare = lit_Undef;
            for (int k = 0; k < c.size(); k++)
                if (c[k] != l && (rare == lit_Undef || occ.size(toInt(c[k])) < occ.size(toInt(rare)))) rare = c[k];
            for (int k = 0; k < c.size(); k++)
                if (c[k] != l) flags[toInt(c[k])] |= marked;
            for (CRef *rc = occ.begin(toInt(rare)), *e = occ.end(toInt(rare)); rc != e; rc++) {
                CRef          dr = *rc;
                const Clause& d = ca[dr];
                steps++;
                if (dr == rows[i] || d.mark() != 0 || d.size() != c.size()) continue;
                Lit other = lit_Undef;
                bool one = true;
                for (int k = 0; k < d.size() && one; k++) {
                    if (flags[toInt(d[k])] & marked) continue;
                    one = other == lit_Undef;
                    other = d[k];
                }
                steps += d.size();
                // Only l is left out: 'other' takes its place.
                if (!one || other == lit_Undef || (flags[toInt(~other)] & marked) || (flags[toInt(other)] & in_m)) continue;
                matches.push_back({other, i, dr});
            }
            for (int k = 0; k < c.size(); k++) flags[toInt(c[k])] &= ~marked;
        }
        for (;;) {
            size_t w = m_lits.size();
            int    n_rows = (int)(rows.size() / w);
            steps += matches.size();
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
            long m = (long)w;
            if (best == lit_Undef || saving(m + 1, best_rows) <= saving(m, n_rows)) break;

            // The rows it completes stay, each with its clause for 'best' (duplicate clauses
            // may complete two rows with one clause: only once).
            kept.clear();
            renumber.assign(n_rows, -1);
            int row = -1;
            for (const Match& mt : matches) {
                if (mt.lit != best || mt.row == row || ca[mt.cr].mark() == taken) continue;
                row = mt.row;
                ca[mt.cr].mark(taken);
                renumber[row] = (int)(kept.size() / (w + 1));
                kept.insert(kept.end(), rows.begin() + row * w, rows.begin() + (row + 1) * w);
                kept.push_back(mt.cr);
            }
            for (size_t j = w; j < kept.size(); j += w + 1) ca[kept[j]].mark(0);
            std::swap(rows, kept);
            m_lits.push_back(best);
            flags[toInt(best)] |= in_m;
            size_t j = 0;
            for (const Match& mt : matches)
                if (mt.lit != best && renumber[mt.row] >= 0) matches[j++] = {mt.lit, renumber[mt.row], mt.cr};
            matches.resize(j);
        }
        for (Lit p : m_lits) flags[toInt(p)] &= ~in_m;
        long m = (long)m_lits.size(), k = (long)(rows.size() / m_lits.size());
        if (m < 2 || saving(m, k) <= 0) continue;

        Var x = newVar();
        factor_vars.push(x);
        factored[x] = 1;
        for (Lit p : m_lits) factored[var(p)] = 1;
        factored_vars++;
        occ.grow(2 * nVars());
        flags.growTo(occ.lists());
        count.growTo(occ.lists()), last_row.growTo(occ.lists());
        for (size_t r = 0; r < rows.size(); r += m_lits.size()) {
            ps.clear();
            ps.push(mkLit(x));
            const Clause& c = ca[rows[r]];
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
        for (CRef cr : rows) removeProblemClause(cr);
        factored_clauses += (int)(m * k);
        for (Lit p : m_lits) queue.push({live(toInt(p)), toInt(p)});
        queue.push({occ.size(toInt(mkLit(x))), toInt(mkLit(x))});
        queue.push({occ.size(toInt(~mkLit(x))), toInt(~mkLit(x))});
    }
    if (verbosity >= 2) printf("c factoring: %d variables added, %llu steps\n", factored_vars, (unsigned long long)steps);
    return ok;
}
