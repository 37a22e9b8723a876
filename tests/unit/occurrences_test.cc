#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "simp/Occurrences.h"

using namespace Trevium;

namespace {

// Entries whose clause reference is in the set count as deleted.
struct InSet {
    const std::set<CRef>* dead;
    bool operator()(CRef cr) const { return dead->count(cr) > 0; }
};

using Lists = Occurrences<InSet>;

void expectSame(Lists& occ, const std::vector<std::vector<CRef>>& model, const char* step)
{
    for (Var v = 0; v < (Var)model.size(); v++) {
        auto l = occ[v];
        ASSERT_EQ(l.size(), (int)model[v].size()) << step << ", variable " << v;
        for (int i = 0; i < l.size(); i++)
            ASSERT_EQ(l[i], model[v][i]) << step << ", variable " << v << ", entry " << i;
    }
}

}

// Random operations against a list-of-lists model: pushes move lists to the end of the block and
// trigger compactions, which must keep every list's entries and their order.
TEST(Occurrences, MatchVectorsThroughMovesAndCompactions)
{
    struct Case {
        const char* name;
        int         vars;
        int         steps;
        bool        reserve_first; // lay the lists out side by side first, as a loaded formula does
    };
    const Case cases[] = {
        {"few lists, many pushes", 3, 4000, false},
        {"many lists", 200, 20000, false},
        {"reserved layout", 200, 20000, true},
    };
    for (const Case& t : cases) {
        std::mt19937                  rng(7);
        std::set<CRef>                dead;
        Lists                         occ(InSet{&dead});
        std::vector<std::vector<CRef>> model(t.vars);
        occ.init(t.vars - 1);
        if (t.reserve_first)
            for (Var v = 0; v < t.vars; v++) occ.reserve(v, 1 + v % 7);
        CRef next = 0;
        for (int step = 0; step < t.steps; step++) {
            Var v = (Var)(rng() % t.vars);
            int op = rng() % 20;
            if (op < 14) {
                occ.push(v, next);
                model[v].push_back(next++);
            } else if (op < 16 && !model[v].empty()) {
                // Remove a middle entry, as strengthening does.
                size_t k = rng() % model[v].size();
                occ.remove(v, model[v][k]);
                model[v].erase(model[v].begin() + k);
            } else if (op < 17) {
                occ.clearList(v);
                model[v].clear();
            } else if (!model[v].empty()) {
                // Delete a clause: its entries go only when the list is looked up again.
                CRef cr = model[v][rng() % model[v].size()];
                dead.insert(cr);
                occ.smudge(v);
                std::vector<CRef> kept;
                for (CRef o : model[v])
                    if (o != cr) kept.push_back(o);
                model[v] = kept;
                ASSERT_EQ(occ.lookup(v).size(), (int)kept.size()) << t.name;
            }
        }
        expectSame(occ, model, t.name);
        occ.clear();
        occ.init(t.vars - 1);
        for (Var v = 0; v < t.vars; v++) EXPECT_EQ(occ[v].size(), 0) << t.name;
    }
}

TEST(Occurrences, CleanAllPurgesOnlyDeletedEntriesOfSmudgedLists)
{
    std::set<CRef> dead;
    Lists          occ(InSet{&dead});
    occ.init(2);
    for (CRef cr = 0; cr < 6; cr++) occ.push(cr % 3, cr);
    dead = {0, 4};
    occ.smudge(0);
    occ.cleanAll();
    // List 0 held 0 and 3; list 1 (not smudged) keeps the deleted 4 until it is looked up.
    ASSERT_EQ(occ[0].size(), 1);
    EXPECT_EQ(occ[0][0], 3u);
    EXPECT_EQ(occ[1].size(), 2);
    occ.smudge(1);
    EXPECT_EQ(occ.lookup(1).size(), 1);
    EXPECT_EQ(occ[1][0], 1u);
}
