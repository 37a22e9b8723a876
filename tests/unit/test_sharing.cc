// The exchange of clauses between the threads of a parallel search: where a clause goes, the
// inbox limit, and what a thread makes of the clauses it imports on level 0.

#include <gtest/gtest.h>

#include <vector>

#include "core/Sharing.h"
#include "core/Solver.h"

using namespace Trevium;

namespace {

// A clause record: size, LBD, literal codes of DIMACS literals.
std::vector<uint32_t> record(std::vector<int> lits, uint32_t lbd) {
    std::vector<uint32_t> r = {(uint32_t)lits.size(), lbd};
    for (int l : lits) r.push_back((uint32_t)toInt(mkLit(std::abs(l) - 1, l < 0)));
    return r;
}

std::vector<uint32_t> records(const std::vector<std::vector<int>>& clauses) {
    std::vector<uint32_t> out;
    for (const auto& c : clauses) {
        std::vector<uint32_t> r = record(c, (uint32_t)c.size());
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

struct Opened : Solver {
    using Solver::exchangeShared;
    using Solver::ca;
    using Solver::learnts;
    using Solver::exportClause;
};

}  // namespace

TEST(Sharing, ClausesReachEveryOtherThreadWithinTheLimit) {
    std::vector<uint32_t> in;
    {
        ClauseExchange tight(2, 12);
        EXPECT_EQ(tight.publish(0, records({{1, 2}, {-3}, {1, 2, 3, 4}})), 1u) << "13 words over a limit of 12";
        tight.collect(1, in);
        EXPECT_EQ(in, records({{1, 2}, {-3}}));
    }
    ClauseExchange        exchange(3, 13);
    std::vector<uint32_t> out = records({{1, 2}, {-3}, {1, 2, 3, 4}});  // 4 + 3 + 6 words
    EXPECT_EQ(exchange.publish(1, out), 0u);
    in.clear();
    exchange.collect(1, in);
    EXPECT_TRUE(in.empty()) << "a thread receives nothing of its own";
    exchange.collect(0, in);
    EXPECT_EQ(in, out);
    // Thread 2's inbox holds the same 13 words, the limit: a clause more is dropped there, and
    // reaches thread 1, whose inbox is empty.
    std::vector<uint32_t> more = records({{5}});
    EXPECT_EQ(exchange.publish(0, more), 1u);
    in.clear();
    exchange.collect(2, in);
    EXPECT_EQ(in, out);
    in.clear();
    exchange.collect(1, in);
    EXPECT_EQ(in, more);
    in.clear();
    exchange.collect(2, in);
    EXPECT_TRUE(in.empty()) << "collecting empties the inbox";
}

// On level 0 an imported clause loses its false literals; a satisfied one and one over a variable
// that is no decision variable here (eliminated) are skipped; units propagate; an import that
// falsifies a clause refutes the formula.
TEST(Sharing, ImportsOnLevelZero) {
    Opened s;
    for (int v = 0; v < 6; v++) s.newVar();
    s.addClause(mkLit(4));                     // x5
    s.addClause(~mkLit(3), mkLit(1), mkLit(0)); // -x4 or x2 or x1
    s.setDecisionVar(5, false);                // x6 is gone
    s.endOfInput();
    ClauseExchange exchange(2, 1000);
    SharingPort    port{&exchange, 0, {}, {}, {}, 0};
    s.sharing = &port;
    exchange.publish(1, records({{5, 1}, {-5, 1, 2}, {6, 3}, {3}, {-3, 4}}));
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(s.sharedImported, 3u);
    ASSERT_EQ(s.learnts.size(), 1);
    EXPECT_EQ(s.ca[s.learnts[0]].size(), 2) << "x1 or x2, without the false x5";
    EXPECT_EQ(s.value(mkLit(2)), l_True);
    EXPECT_EQ(s.value(mkLit(3)), l_True) << "the unit x3 makes -x3 or x4 a unit";
    EXPECT_EQ(s.value(mkLit(5)), l_Undef);

    exchange.publish(1, records({{-1}, {-2}}));
    EXPECT_FALSE(s.exchangeShared());
    EXPECT_FALSE(s.okay());
    s.sharing = nullptr;
}

// Thread 0's port starts the others once, at the first exchange at which its propagations have
// reached the mark, and before it imports anything.
TEST(Sharing, StartsTheOthersOnceAtTheMark) {
    Opened s;
    for (int v = 0; v < 3; v++) s.newVar();
    s.addClause(~mkLit(0), mkLit(1), mkLit(2));
    s.endOfInput();
    ClauseExchange exchange(2, 1000);
    int            starts = 0;
    size_t         learntsAtStart = 99;
    SharingPort    port{&exchange, 0, {}, {}, {}, s.propagations + 2};
    port.start = [&] {
        starts++;
        learntsAtStart = (size_t)s.learnts.size();
    };
    s.sharing = &port;
    exchange.publish(1, records({{2, 3}}));
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(starts, 0) << "below the mark";
    s.propagations += 2;
    exchange.publish(1, records({{-2, 3}}));
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(learntsAtStart, 1u) << "started before this exchange's import";
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(starts, 1) << "only once";
    s.sharing = nullptr;
}

// An imported clause counts as used once, the first time conflict analysis meets it, also after
// a garbage collection has moved it. The four binary clauses over x1 and x2 refute on the first
// decision: one of them is the conflict, another the reason of its other literal.
TEST(Sharing, CountsImportedClausesUsedInAnalysis) {
    for (bool collect : {false, true}) {
        Opened s;
        for (int v = 0; v < 24; v++) s.newVar();
        // Satisfied by x5, gone at the first simplification: the collection moves the imported
        // clauses by its 23 words, farther than they lie apart.
        vec<Lit> wide;
        for (int v = 4; v < 24; v++) wide.push(mkLit(v));
        s.addClause(wide);
        s.addClause(mkLit(4));
        s.endOfInput();
        ClauseExchange exchange(2, 1000);
        SharingPort    port{&exchange, 0, {}, {}, {}, 0};
        s.sharing = &port;
        exchange.publish(1, records({{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
        ASSERT_TRUE(s.exchangeShared());
        ASSERT_EQ(s.sharedImported, 4u);
        ASSERT_EQ(s.learnts.size(), 4);
        if (collect) {
            CRef first = s.learnts[0];
            ASSERT_TRUE(s.simplify());
            s.garbageCollect();
            ASSERT_NE(s.learnts[0], first) << "the collection moves the imported clauses";
        }
        EXPECT_EQ(s.solve_(), l_False);
        EXPECT_EQ(s.sharedUsed, 2u) << (collect ? "after a collection" : "without a collection");
        s.sharing = nullptr;
    }
}

// A copy keeps the variables still open on level 0, renumbered in their order, and the clauses
// without their false literals; shared clauses go out in the original numbering and come in
// through it, a literal of a variable the copy lacks taking its value on level 0. A model of the
// copy, read back, satisfies the original formula.
TEST(Sharing, CopiesRenumberTheOpenVariables) {
    const std::vector<std::vector<int>> formula = {{1}, {-1, 2, 3}, {1, 4}, {3, 4, 5}, {-2, -3}, {-5, -4}};
    Opened                              s;
    for (int v = 0; v < 6; v++) s.newVar();
    for (const auto& c : formula) {
        vec<Lit> lits;
        for (int l : c) lits.push(mkLit(std::abs(l) - 1, l < 0));
        ASSERT_TRUE(s.addClause(lits));
    }
    s.setDecisionVar(5, false);  // x6 is gone
    s.endOfInput();
    FormulaCopy f;
    ASSERT_TRUE(s.prepareCopy(f));
    EXPECT_EQ(f.global, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(f.local, (std::vector<int32_t>{-1, 0, 1, 2, 3, -1}));
    EXPECT_EQ(f.fixed, (std::vector<int8_t>{1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(f.clauses, 4) << "x1 or x4 is satisfied";

    Opened t;
    ASSERT_TRUE(s.copyFormulaTo(t, f, 0, 1.0));
    t.endOfInput();
    EXPECT_EQ(t.nVars(), 4);
    EXPECT_EQ(t.nClauses(), 4);
    ASSERT_EQ(t.solve_(), l_True);
    std::vector<bool> value(6, false);
    value[0] = true;
    for (int l = 0; l < 4; l++) value[(size_t)f.global[(size_t)l]] = t.modelValue(l) == l_True;
    for (const auto& c : formula) {
        bool sat = false;
        for (int l : c) sat |= value[(size_t)std::abs(l) - 1] == (l > 0);
        EXPECT_TRUE(sat) << "the copy's model, read back, satisfies every clause";
    }

    ClauseExchange exchange(2, 1000);
    SharingPort    port{&exchange, 1, {}, {}, {}, 0};
    port.vars = &f;
    Opened u;
    ASSERT_TRUE(s.copyFormulaTo(u, f, 0, 1.0));
    u.endOfInput();
    u.sharing = &port;
    exchange.publish(0, records({{1, 5}, {-1, 2, 5}, {6, 3}, {-1, -4}}));
    ASSERT_TRUE(u.exchangeShared());
    EXPECT_EQ(u.sharedImported, 2u) << "satisfied by x1, and over the gone x6: skipped";
    ASSERT_EQ(u.learnts.size(), 1);
    const Clause& c = u.ca[u.learnts[0]];
    EXPECT_EQ(c.size(), 2);
    EXPECT_EQ(c[0], mkLit(0)) << "x2 or x5 in the copy's numbering";
    EXPECT_EQ(c[1], mkLit(3));
    EXPECT_EQ(u.value(mkLit(2, true)), l_True) << "-x1 or -x4 became the unit -x4";
    vec<Lit> learnt;
    learnt.push(mkLit(1, true));
    learnt.push(mkLit(3));
    u.exportClause(learnt, 2);
    EXPECT_EQ(port.outbox, record({-3, 5}, 2)) << "out in the original numbering";
    u.sharing = nullptr;
}

// A search that never restarts (K tiny) still imports every share-interval conflicts, and only
// then: a unit the other thread sends after the fifth conflict arrives, or with no interval not.
TEST(Sharing, ImportsEveryIntervalWithoutRestarts) {
    for (int interval : {0, 10}) {
        Opened s;
        s.K = 0.01;
        s.share_interval = interval;
        const int pigeons = 7, holes = 6;
        for (int v = 0; v < pigeons * holes + 1; v++) s.newVar();
        auto at = [&](int p, int h) { return mkLit(p * holes + h); };
        for (int p = 0; p < pigeons; p++) {
            vec<Lit> some;
            for (int h = 0; h < holes; h++) some.push(at(p, h));
            s.addClause(some);
        }
        for (int h = 0; h < holes; h++)
            for (int p = 0; p < pigeons; p++)
                for (int q = p + 1; q < pigeons; q++) s.addClause(~at(p, h), ~at(q, h));
        s.endOfInput();
        ClauseExchange exchange(2, 1000);
        SharingPort    port{&exchange, 0, {}, {}, {}, 0};
        s.sharing = &port;
        struct Sender {
            ClauseExchange* exchange;
            int             learnt;
        } sender{&exchange, 0};
        s.learn_hook = [](void* data, const vec<Lit>&) {
            Sender& to = *(Sender*)data;
            if (++to.learnt == 5) to.exchange->publish(1, records({{pigeons * holes + 1}}));
        };
        s.learn_data = &sender;
        s.learn_max_size = INT32_MAX;
        EXPECT_EQ(s.solve_(), l_False);
        if (interval == 0) {
            EXPECT_EQ(s.starts, 1u) << "one search to the end, no restart";
        }
        EXPECT_GT(s.conflicts, 20u);
        EXPECT_EQ(s.sharedImported, interval > 0 ? 1u : 0u) << "interval " << interval;
        s.sharing = nullptr;
    }
}
