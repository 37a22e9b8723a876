#include <algorithm>
#include <climits>
#include <vector>

#include "simp/SimpSolver.h"

using namespace Trevium;

// SAT sweeping. The extracted gates are simulated on random input words; gate outputs with the
// same values on every pattern (up to negation) are candidate equivalences, outputs with one value
// on every pattern candidate constants. A sub-solver over the gates' clauses decides each
// candidate under assumptions within a conflict budget, nearest the inputs first, and each proven
// fact joins its clauses, so that facts further from the inputs follow from those below them. The
// counterexamples it finds separate later candidates without a query.
//
// The gates' clauses are clauses of the formula, so each clause the sub-solver learns follows from
// the formula by propagation over the ones learnt before it: in a proof the learnt clauses are
// written first, the facts (then each by propagation) after them, and the learnt clauses deleted.
// Equivalences go in as binary clauses for the substitution of equivalent literals
// (simp/Equivalences.cc), constants as units.

namespace {

const int words = 4;  // 64-bit simulation words per variable
const int kept_size = 3;  // the sub-solver's learnt clauses up to this size join the search's

// The sub-solver's learnt clauses, in the formula's variables.
struct Collected {
    const std::vector<Var>& outer;  // the formula's variable of each sub-solver variable
    Solver*                 owner;  // whose proof gets the learnt clauses, or null without a proof
    vec<Lit>                lemmas; // every clause written, each after its size
    vec<Lit>                units;
    vec<Lit>                kept;   // the short clauses the search keeps, each after its size
    vec<Lit>                tmp;
};

void collect(void* data, const vec<Lit>& clause) {
    Collected& c = *(Collected*)data;
    c.tmp.clear();
    for (int i = 0; i < clause.size(); i++) c.tmp.push(mkLit(c.outer[var(clause[i])], sign(clause[i])));
    if (clause.size() == 1) c.units.push(c.tmp[0]);
    bool keep = clause.size() >= 2 && clause.size() <= kept_size;
    if (keep) {
        c.kept.push(toLit(c.tmp.size()));
        for (int i = 0; i < c.tmp.size(); i++) c.kept.push(c.tmp[i]);
    }
    if (c.owner == nullptr) return;
    c.owner->proofAdd(c.tmp);
    // Units and the short clauses stay: the search takes them over.
    if (keep || clause.size() == 1) return;
    c.lemmas.push(toLit(c.tmp.size()));
    for (int i = 0; i < c.tmp.size(); i++) c.lemmas.push(c.tmp[i]);
}

}  // namespace

bool SimpSolver::sweepEquivalences() {
    assert(decisionLevel() == 0);
    assert(use_simplification && registered());
    if (!ok) return false;
    if (sweep_wait > 0) {
        sweep_wait--;
        return true;
    }
    uint64_t budget = searchShare(sweep_effort, sweep_props_mark) + sweep_base_props;
    sweep_rounds++;
    int queries_before = sweep_queries, units_before = sweep_units, equivalences_before = sweep_equivalences;

    // Until a round proves something, the next ones are put off.
    sweep_delay = std::max(1, 2 * sweep_delay);
    sweep_wait = sweep_delay;

    std::vector<CircuitGate> gates;
    uint64_t                 steps = 0;
    extractGates(gates, steps, congruence_base_steps);
    if (gates.empty()) return true;

    // An evaluation order: a variable no gate defines is an input; a gate is evaluated once its
    // inputs are, and defines its output if nothing did before. Definitions in a cycle leave
    // variables that are made inputs, the smallest first.
    int                           n = nVars();
    std::vector<std::vector<int>> users(n);
    std::vector<int>              waiting(gates.size()), chosen(n, -1), pos(n, -1), order;
    std::vector<char>             defined(n, 0), relevant(n, 0);
    for (int i = 0; i < (int)gates.size(); i++) {
        defined[var(gates[i].out)] = relevant[var(gates[i].out)] = 1;
        waiting[i] = (int)gates[i].in.size();
        for (Lit p : gates[i].in) {
            users[var(p)].push_back(i);
            relevant[var(p)] = 1;
        }
    }
    std::vector<Var> ready;
    auto             place = [&](Var v, int gate) {
        pos[v] = (int)order.size();
        chosen[v] = gate;
        order.push_back(v);
        ready.push_back(v);
        while (!ready.empty()) {
            Var u = ready.back();
            ready.pop_back();
            for (int g : users[u]) {
                if (--waiting[g] != 0) continue;
                Var o = var(gates[g].out);
                if (pos[o] >= 0) continue;
                pos[o] = (int)order.size();
                chosen[o] = g;
                order.push_back(o);
                ready.push_back(o);
            }
        }
    };
    for (Var v = 0; v < n; v++)
        if (relevant[v] && !defined[v] && pos[v] < 0) place(v, -1);
    for (Var v = 0; v < n; v++)
        if (relevant[v] && pos[v] < 0) place(v, -1);

    // Simulation: each variable's values on 64 * words patterns.
    std::vector<uint64_t> sim((size_t)n * words, 0);
    uint64_t              seed = 0x9E3779B97F4A7C15ull ^ (uint64_t)sweep_rounds;
    auto                  random = [&]() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    auto value_of = [&](Lit p, int w) { return sim[(size_t)var(p) * words + w] ^ (sign(p) ? ~0ull : 0ull); };
    for (Var v : order) {
        uint64_t* out = &sim[(size_t)v * words];
        if (chosen[v] < 0) {
            for (int w = 0; w < words; w++) out[w] = random();
            continue;
        }
        const CircuitGate& g = gates[chosen[v]];
        for (int w = 0; w < words; w++) {
            uint64_t x;
            if (g.kind == CircuitGate::And) {
                x = ~0ull;
                for (Lit p : g.in) x &= value_of(p, w);
            } else if (g.kind == CircuitGate::Xor)
                x = value_of(g.in[0], w) ^ value_of(g.in[1], w);
            else
                x = (value_of(g.in[0], w) & value_of(g.in[1], w)) | (~value_of(g.in[0], w) & value_of(g.in[2], w));
            out[w] = sign(g.out) ? ~x : x;
        }
    }

    // Each variable as the literal that is false on the first pattern; equal simulations of these
    // are the candidate classes, in evaluation order within each.
    auto normal = [&](Var v) { return mkLit(v, sim[(size_t)v * words] & 1); };
    auto same = [&](Var a, Var b) {
        for (int w = 0; w < words; w++)
            if (value_of(normal(a), w) != value_of(normal(b), w)) return false;
        return true;
    };
    std::vector<Var> sorted(order);
    std::sort(sorted.begin(), sorted.end(), [&](Var a, Var b) {
        for (int w = 0; w < words; w++) {
            uint64_t x = value_of(normal(a), w), y = value_of(normal(b), w);
            if (x != y) return x < y;
        }
        return pos[a] < pos[b];
    });

    // Queries nearest the inputs first: a constant candidate (false on every pattern) alone, and
    // any candidate against the members of its class it is not proven equal to.
    struct Candidate {
        Var  v;
        int  first;  // its class's start in 'sorted'
        bool constant;
    };
    std::vector<Candidate> candidates;
    for (int i = 0, j; i < (int)sorted.size(); i = j) {
        for (j = i + 1; j < (int)sorted.size() && same(sorted[i], sorted[j]);) j++;
        bool constant = true;
        for (int w = 0; w < words && constant; w++) constant = value_of(normal(sorted[i]), w) == 0;
        if (j - i < 2 && !constant) continue;
        for (int k = i; k < j; k++) candidates.push_back(Candidate{sorted[k], i, constant});
    }
    if (candidates.empty()) return true;
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) { return pos[a.v] < pos[b.v]; });

    // The sub-solver's variables are the relevant ones, in evaluation order.
    Solver sub;
    for (size_t i = 0; i < order.size(); i++) sub.newVar();
    auto     inner = [&](Lit p) { return mkLit(pos[var(p)], sign(p)); };
    vec<Lit> ps;
    auto     gateClause = [&](std::initializer_list<Lit> lits) {
        ps.clear();
        for (Lit p : lits) ps.push(inner(p));
        sub.addClause_(ps);
    };
    for (const CircuitGate& g : gates) {
        Lit y = g.out;
        if (g.kind == CircuitGate::And) {
            ps.clear();
            ps.push(inner(y));
            for (Lit p : g.in) ps.push(inner(~p));
            sub.addClause_(ps);
            for (Lit p : g.in) gateClause({~y, p});
        } else if (g.kind == CircuitGate::Xor) {
            Lit a = g.in[0], b = g.in[1];
            gateClause({~y, a, b});
            gateClause({~y, ~a, ~b});
            gateClause({y, ~a, b});
            gateClause({y, a, ~b});
        } else {
            Lit c = g.in[0], t = g.in[1], e = g.in[2];
            gateClause({~y, ~c, t});
            gateClause({~y, c, e});
            gateClause({y, ~c, ~t});
            gateClause({y, c, ~e});
        }
    }
    Collected learnt{order, certifiedUNSAT ? (Solver*)this : nullptr, {}, {}, {}, {}};
    sub.learn_hook = collect;
    sub.learn_data = &learnt;
    sub.learn_max_size = INT_MAX;

    // The counterexamples so far: bit k of a variable's word is its value in the k-th model.
    std::vector<uint64_t> cex(n, 0);
    int                   models = 0;
    auto                  cexValues = [&](Lit p) {
        uint64_t mask = models >= 64 ? ~0ull : (1ull << models) - 1;
        return (cex[var(p)] ^ (sign(p) ? ~0ull : 0ull)) & mask;
    };
    vec<Lit> assumps;
    // Candidates further from the inputs are harder: a round ends after this many undecided.
    const int undecided_limit = 8;
    int       undecided = 0;
    // Whether the assumptions a (and b) are refuted; a model is kept as a counterexample.
    auto refuted = [&](Lit a, Lit b) {
        assumps.clear();
        assumps.push(inner(a));
        if (b != lit_Undef) assumps.push(inner(b));
        sub.setConfBudget(sweep_conflicts);
        sweep_queries++;
        lbool r = sub.solveLimited(assumps);
        if (r == l_True) {
            int bit = models++ % 64;
            for (Var v : order) cex[v] = (cex[v] & ~(1ull << bit)) | ((uint64_t)(sub.model[pos[v]] == l_True) << bit);
        }
        undecided += r == l_Undef;
        return r == l_False;
    };
    // A proven fact joins the sub-solver's clauses, and the proof at once: later learnt clauses
    // may follow from it.
    auto fact = [&](Lit a, Lit b) {
        ps.clear();
        ps.push(a);
        if (b != lit_Undef) ps.push(b);
        if (certifiedUNSAT) proofAdd(ps);
        for (int i = 0; i < ps.size(); i++) ps[i] = inner(ps[i]);
        sub.addClause_(ps);
    };

    std::vector<Lit>                 units;
    std::vector<std::pair<Lit, Lit>> equivalences;
    std::vector<std::vector<Var>>    class_reps(sorted.size());  // per class, members proven equal to no other
    for (const Candidate& c : candidates) {
        if (sub.propagations > budget || undecided >= undecided_limit || !sub.okay() || interrupted()) break;
        Lit x = normal(c.v);
        if (c.constant && cexValues(x) == 0 && refuted(x, lit_Undef)) {
            units.push_back(~x);
            fact(~x, lit_Undef);
            continue;
        }
        std::vector<Var>& reps = class_reps[c.first];
        bool              proven = false;
        int               tries = 0;
        for (size_t k = 0; k < reps.size() && !proven && tries < 2 && sub.okay(); k++) {
            Lit y = normal(reps[k]);
            if (cexValues(x) != cexValues(y)) continue;
            tries++;
            if (!refuted(y, ~x) || !refuted(~y, x)) continue;
            proven = true;
            equivalences.push_back({y, x});
            fact(~y, x);
            fact(y, ~x);
        }
        if (!proven) reps.push_back(c.v);
    }
    for (int i = 0; i < learnt.units.size(); i++) units.push_back(learnt.units[i]);
    if (!units.empty() || !equivalences.empty()) sweep_delay = sweep_wait = 0;

    // The facts into the formula; a sub-solver refuted on level 0 refutes the formula.
    if (!sub.okay()) return ok = false;
    for (Lit u : units) {
        if (value(u) == l_True) continue;
        sweep_units++;
        if (value(u) == l_False) return ok = false;
        uncheckedEnqueue(u);
    }
    if (propagate() != CRef_Undef) return ok = false;
    for (auto [y, x] : equivalences) {
        if (value(x) != l_Undef || value(y) != l_Undef) continue;
        sweep_equivalences++;
        for (int dir = 0; dir < 2 && ok; dir++) {
            ps.clear();
            ps.push(dir == 0 ? ~y : y);
            ps.push(dir == 0 ? x : ~x);
            storeClause(ps, true);
        }
        if (!ok) return false;
    }
    if (certifiedUNSAT)
        for (int i = 0; i < learnt.lemmas.size();) {
            int size = toInt(learnt.lemmas[i++]);
            proofDelete(&learnt.lemmas[i], size);
            i += size;
        }
    if (verbosity >= 2)
        printf("c sweep: %d gates, %d candidates, %d queries, %d equivalences, %d constants\n", (int)gates.size(),
               (int)candidates.size(), sweep_queries - queries_before, sweep_equivalences - equivalences_before,
               sweep_units - units_before);
    if (!equivalences.empty() && !substituteEquivalences()) return false;
    for (int i = 0; i < learnt.kept.size();) {
        int size = toInt(learnt.kept[i++]);
        ps.clear();
        bool live = true;
        for (int k = 0; k < size; k++, i++) {
            Lit p = learnt.kept[i];
            live = live && value(p) == l_Undef && !isEliminated(var(p));
            ps.push(p);
        }
        if (!live) continue;
        CRef cr = ca.alloc(ps, true);
        ca[cr].setLBD(size);
        ca[cr].setSizeWithoutSelectors(size);
        attachClause(cr);
        learnts.push(cr);
    }
    return ok;
}
