#include <algorithm>
#include <vector>

#include "simp/SimpSolver.h"

using namespace Trevium;

// Literals on one cycle of binary implications are equivalent: each strongly connected component
// of the implication graph is replaced by one representative literal in every clause, which
// removes variables outright and lets subsumption and elimination see through the renaming.

namespace {

// Tarjan's algorithm without recursion over the literal graph in compressed rows; comp[l] is the
// component of literal code l, numbered in the order they are completed.
void components(int nodes, const std::vector<int>& start, const std::vector<int>& edges, std::vector<int>& comp) {
    std::vector<int> index(nodes, -1), low(nodes, 0), stack, work;
    std::vector<int> next_edge(nodes, 0);
    std::vector<char> on_stack(nodes, 0);
    comp.assign(nodes, -1);
    int counter = 0, ncomp = 0;
    for (int root = 0; root < nodes; root++) {
        if (index[root] >= 0) continue;
        work.push_back(root);
        index[root] = low[root] = counter++;
        next_edge[root] = start[root];
        stack.push_back(root);
        on_stack[root] = 1;
        while (!work.empty()) {
            int u = work.back();
            if (next_edge[u] < start[u + 1]) {
                int w = edges[next_edge[u]++];
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    next_edge[w] = start[w];
                    stack.push_back(w);
                    on_stack[w] = 1;
                    work.push_back(w);
                } else if (on_stack[w] && index[w] < low[u])
                    low[u] = index[w];
                continue;
            }
            work.pop_back();
            if (!work.empty() && low[u] < low[work.back()]) low[work.back()] = low[u];
            if (low[u] != index[u]) continue;
            for (;;) {
                int w = stack.back();
                stack.pop_back();
                on_stack[w] = 0;
                comp[w] = ncomp;
                if (w == u) break;
            }
            ncomp++;
        }
    }
}

}  // namespace

bool SimpSolver::substituteEquivalences() {
    assert(decisionLevel() == 0);
    assert(registered());
    if (!ok) return false;

    // The implication graph of the live binary problem clauses over unassigned variables.
    int              nodes = 2 * nVars();
    std::vector<int> start(nodes + 1, 0), edges;
    auto             binaries = [&](auto visit) {
        for (int i = 0; i < clauses.size(); i++) {
            const Clause& c = ca[clauses[i]];
            if (c.mark() != 0 || c.size() != 2 || value(c[0]) != l_Undef || value(c[1]) != l_Undef) continue;
            visit(~c[0], c[1]);
            visit(~c[1], c[0]);
        }
    };
    binaries([&](Lit from, Lit) { start[toInt(from) + 1]++; });
    for (int i = 0; i < nodes; i++) start[i + 1] += start[i];
    edges.resize(start[nodes]);
    std::vector<int> fill(start.begin(), start.end() - 1);
    binaries([&](Lit from, Lit to) { edges[fill[toInt(from)]++] = toInt(to); });
    if (edges.empty()) return true;

    std::vector<int> comp;
    components(nodes, start, edges, comp);

    // The representative of a component: a frozen variable's literal if there is one, else the
    // smallest variable's. The choice is mirrored, so that rep(~l) = ~rep(l).
    std::vector<int> rep(*std::max_element(comp.begin(), comp.end()) + 1, -1);
    auto             better = [&](int a, int b) {
        Var va = a >> 1, vb = b >> 1;
        if (frozen[va] != frozen[vb]) return frozen[va] > frozen[vb];
        return va < vb;
    };
    for (int l = 0; l < nodes; l++) {
        if (isEliminated(l >> 1) || value(l >> 1) != l_Undef) continue;
        int& r = rep[comp[l]];
        if (r < 0 || better(l, r)) r = l;
    }
    // A literal equivalent to its negation: either is false, and propagating that refutes.
    for (Var v = 0; v < nVars(); v++)
        if (comp[2 * v] == comp[2 * v + 1]) {
            Lit unit = mkLit(v);
            if (certifiedUNSAT) proofAdd(&unit, 1);
            uncheckedEnqueue(unit);
            return ok = propagate() == CRef_Undef;
        }

    for (Var v = 0; v < nVars(); v++) {
        Lit p = mkLit(v);
        Lit x = toLit(rep[comp[toInt(p)]]);
        if (x == p || frozen[v] || isEliminated(v) || value(v) != l_Undef || start[2 * v] == start[2 * v + 2]) continue;
        // v takes x's value in the model: two entries, read after those of later eliminations.
        elimclauses.push(toInt(p));
        elimclauses.push(toInt(~x));
        elimclauses.push(2);
        elimclauses.push(toInt(~p));
        elimclauses.push(toInt(x));
        elimclauses.push(2);
        substituted_vars++;
        if (!substitute(v, x)) return false;
    }
    return ok;
}
