/*
 * Misuses the containers and the clause allocator on purpose and checks that the assertion it
 * trips reports its source path and exact expression. Each table row pairs a path and an
 * expression with a callback that breaks that condition. One loop runs the rows as death tests, so
 * each abort happens in a child process and the next row starts from an unharmed parent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/child.h"
#include "core/BoundedQueue.h"
#include "core/SolverTypes.h"
#include "mtl/Alg.h"
#include "mtl/Heap.h"
#include "mtl/Queue.h"
#include "mtl/Vec.h"

using namespace Trevium;

namespace {

struct IntLt {
    bool operator()(int a, int b) const { return a < b; }
};

// Clauses built here hold the same three literals, so in the subsumes cases only the learnt flag
// or the extra field sets them apart.
CRef add(ClauseAllocator& ca, bool learnt = false)
{
    vec<Lit> ps;
    for (int v = 0; v < 3; v++) ps.push(mkLit(v));
    return ca.alloc(ps, learnt);
}

}

TEST(Assertions, ReportRepoRelativePathAndExpression)
{
    struct Case {
        const char*           file;
        const char*           expr;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"mtl/Vec.h", "nelems <= sz", [] { vec<int> v(2); v.shrink(3); }},
        {"mtl/Vec.h", "nelems <= sz", [] { vec<int> v; v.shrink_(1); }},
        {"mtl/Vec.h", "sz < cap", [] { vec<int> v(2); v.push_(1); }},
        {"mtl/Vec.h", "sz > 0", [] { vec<int> v; v.pop(); }},
        {"mtl/Heap.h", "!inHeap(n)", [] { Heap<IntLt> h{IntLt()}; h.insert(4); h.insert(4); }},
        {"mtl/Queue.h", "first != end", [] { Queue<int> q; q.peek(); }},
        {"mtl/Alg.h", "j < ts.size()", [] { vec<int> v(3, 1); remove(v, 2); }},
        {"mtl/Alloc.h", "r >= 0 && r < sz", [] { ClauseAllocator ca; ca[0]; }},
        {"mtl/Alloc.h", "size > 0", [] { RegionAllocator<uint32_t> ra(4); ra.alloc(0); }},
        {"core/SolverTypes.h", "header.has_extra", [] { ClauseAllocator ca; ca[add(ca)].activity(); }},
        {"core/SolverTypes.h", "header.has_extra", [] { ClauseAllocator ca; ca[add(ca)].calcAbstraction(); }},
        {"core/SolverTypes.h", "!header.learnt",
         [] {
             ClauseAllocator ca;
             CRef a = add(ca, true), b = add(ca);
             ca[a].subsumes(ca[b]);
         }},
        {"core/SolverTypes.h", "!other.header.learnt",
         [] {
             ClauseAllocator ca;
             CRef a = add(ca), b = add(ca, true);
             ca[a].subsumes(ca[b]);
         }},
        {"core/SolverTypes.h", "header.has_extra",
         [] {
             ClauseAllocator ca;
             // Allocated before the flag is set, so a lacks the extra field that b gets, and the
             // receiver's own check fires.
             CRef a = add(ca);
             ca.extra_clause_field = true;
             CRef b = add(ca);
             ca[a].subsumes(ca[b]);
         }},
        {"core/SolverTypes.h", "other.header.has_extra",
         [] {
             ClauseAllocator ca;
             CRef b = add(ca);
             ca.extra_clause_field = true;
             // Allocated after the flag is set, so a passes its own check and the one on the older
             // argument b fires.
             CRef a = add(ca);
             ca[a].subsumes(ca[b]);
         }},
    };
    for (const Case& c : cases) EXPECT_DEATH(c.run(), assertionReport(c.file, c.expr)) << c.file << ": " << c.expr;
}
