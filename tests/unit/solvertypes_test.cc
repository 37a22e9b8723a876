/*
 * Pins down the solver's basic types: literal codes, three-valued booleans, the word layout of
 * clauses in their allocator, and lists with lazy deletion. Clauses are built from signed
 * DIMACS-style numbers and addressed by word offsets, which stay valid when the block grows, while
 * references into the block may not. Several tests read raw words, so a change in header bits or
 * field order shows up even when the accessors agree with each other. The allocator tests then
 * cover growth, 32-bit exhaustion and the copying of clauses from one allocator to another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/SolverTypes.h"

using namespace Trevium;

namespace {

// Literal from a DIMACS-style number: v > 0 is variable v - 1 positive.
Lit L(int d) { return mkLit(d > 0 ? d - 1 : -d - 1, d < 0); }

// Returns the clause's word offset. Set extra_clause_field before calling this, because the
// clause's size is fixed at allocation.
CRef add(ClauseAllocator& ca, std::initializer_list<int> ds, bool learnt)
{
    vec<Lit> ps;
    for (int d : ds) ps.push(L(d));
    return ca.alloc(ps, learnt);
}

// Raw word i of the clause at cr.
uint32_t word(ClauseAllocator& ca, CRef cr, int i)
{
    uint32_t w;
    // memcpy reads the bits without breaking aliasing rules. Word 0 holds flags, mark and LBD,
    // word 1 the size, word 2 the size without selectors; literals start at word 3.
    memcpy(&w, (const char*)ca.lea(cr) + 4 * i, sizeof(w));
    return w;
}

std::vector<int> clauseLits(const Clause& c)
{
    std::vector<int> out;
    for (int i = 0; i < c.size(); i++) out.push_back(c[i].x);
    return out;
}

}

TEST(Lit, CodesAndOperators)
{
    // The code is twice the variable plus the sign, so variable 5 gives 10 and 11, and negation
    // flips the lowest bit.
    Lit p = mkLit(5);
    Lit n = mkLit(5, true);
    EXPECT_EQ(toInt(p), 10);
    EXPECT_EQ(toInt(n), 11);
    EXPECT_EQ(p.x ^ n.x, 1);
    EXPECT_EQ(var(n), 5);
    EXPECT_FALSE(sign(p));
    EXPECT_TRUE(sign(n));
    EXPECT_EQ(~p, n);
    EXPECT_EQ(p ^ true, n);
    EXPECT_EQ(p ^ false, p);
    EXPECT_TRUE(p < n);
    EXPECT_TRUE(n < mkLit(6));
    EXPECT_EQ(toLit(11), n);
    EXPECT_EQ(toInt(lit_Undef), -2);
    EXPECT_EQ(toInt(lit_Error), -1);
    EXPECT_NE(lit_Undef, lit_Error);
    // Elements of a sized vector have code 0, the positive literal of variable 0, and not
    // lit_Undef.
    vec<Lit> ps(3);
    EXPECT_EQ(toInt(ps[2]), 0);
}

TEST(LBool, ValuesEqualityAndXor)
{
    // A default-constructed value is true, not undefined. The growTo check below shows the same
    // for new vector elements, so code that needs l_Undef must store it.
    EXPECT_EQ(lbool(), l_True);
    EXPECT_EQ(lbool(true), l_True);
    EXPECT_EQ(lbool(false), l_False);
    EXPECT_NE(l_True, l_False);
    EXPECT_NE(l_True, l_Undef);
    EXPECT_EQ(lbool((uint8_t)3), l_Undef); // any value with bit 1 set is undefined
    EXPECT_EQ((l_True ^ true), l_False);
    EXPECT_EQ((l_False ^ true), l_True);
    EXPECT_EQ((l_Undef ^ true), l_Undef);
    EXPECT_EQ((l_False ^ false), l_False);
    vec<lbool> assigns;
    assigns.growTo(2);
    EXPECT_EQ(assigns[1], l_True);
    static_assert(sizeof(lbool) == 1, "one byte");
}

TEST(Clause, WordSizes)
{
    struct Case {
        bool extra_field, learnt;
        int  words;
    };
    // Three header words plus three literals make 6. One more word is added when the clause is
    // learnt or the allocator's extra field is on, but never two.
    const Case cases[] = {{false, false, 6}, {true, false, 7}, {false, true, 7}, {true, true, 7}};
    for (const Case& c : cases) {
        ClauseAllocator ca;
        ca.extra_clause_field = c.extra_field;
        CRef first            = add(ca, {1, -2, 3}, c.learnt);
        CRef second           = add(ca, {4}, false);
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(second, (CRef)c.words);
        EXPECT_EQ(ClauseAllocator::clauseWord32Size(3, ca[first].has_extra()), c.words);
        EXPECT_EQ(ca.size(), (uint32_t)(c.words + ClauseAllocator::clauseWord32Size(1, c.extra_field)));
        // Freeing only adds the clause's words to the wasted count.
        ca.free(first);
        EXPECT_EQ(ca.wasted(), (uint32_t)c.words);
    }
}

TEST(Clause, HeaderWordIsBitExact)
{
    ClauseAllocator ca;
    CRef            cr = add(ca, {1, -2, 3}, true);
    Clause&         c  = ca[cr];
    EXPECT_EQ(word(ca, cr, 0), (1u << 2) | (1u << 3) | (1u << 31)); // learnt, has_extra, canbedel
    EXPECT_EQ(word(ca, cr, 1), 3u);
    EXPECT_EQ(word(ca, cr, 3), (uint32_t)L(1).x);
    EXPECT_EQ(word(ca, cr, 4), (uint32_t)L(-2).x);

    struct Case {
        void (*apply)(Clause&);
        uint32_t word0;
    };
    // The cases build on each other on one clause, so their order matters. The mark fills bits 0
    // and 1, bit 4 means relocated, the LBD starts at bit 5 and bit 31 is canbedel. For example,
    // setLBD(5) adds 5 << 5 = 0xA0 to 0x0E, giving 0xAE.
    const Case cases[] = {
        {[](Clause& k) { k.mark(1); }, 0x8000000Du},
        {[](Clause& k) { k.mark(3); }, 0x8000000Fu},
        {[](Clause& k) { k.mark(2); }, 0x8000000Eu},
        {[](Clause& k) { k.setCanBeDel(false); }, 0x0000000Eu},
        {[](Clause& k) { k.setLBD(5); }, 0x000000AEu},
        {[](Clause& k) { k.setLBD((1 << 26) + 3); }, 0x0000006Eu},
        {[](Clause& k) { k.setLBD(-1); }, 0x7FFFFFEEu},
        {[](Clause& k) { k.relocate(99); }, 0x7FFFFFFEu},
    };
    for (const Case& k : cases) {
        k.apply(c);
        EXPECT_EQ(word(ca, cr, 0), k.word0) << std::hex << k.word0;
    }
    // Read after relocate(99), so relocation must leave LBD, mark and the deletion flag intact.
    EXPECT_EQ(c.lbd(), (1u << 26) - 1);
    EXPECT_EQ(c.mark(), 2u);
    EXPECT_TRUE(c.reloced());
    EXPECT_EQ(c.relocation(), 99u);
    EXPECT_FALSE(c.canBeDel());
    c.setSizeWithoutSelectors(2);
    EXPECT_EQ(word(ca, cr, 2), 2u);
    EXPECT_EQ(c.sizeWithoutSelectors(), 2u);
    EXPECT_EQ(word(ca, cr, 1), 3u);
}

TEST(Clause, SetLbdKeepsTheLow26Bits)
{
    struct Case {
        int      in;
        unsigned out;
    };
    // Higher bits are cut off, not clamped: (1 << 26) + 9 is stored as 9. The checks in the loop
    // make sure the cut bits do not spill into neighbouring fields.
    const Case cases[] = {{0, 0}, {7, 7}, {(1 << 26) - 1, (1u << 26) - 1}, {1 << 26, 0}, {(1 << 26) + 9, 9}, {INT32_MAX, (1u << 26) - 1}};
    ClauseAllocator ca;
    Clause&         c = ca[add(ca, {1, 2}, true)];
    for (const Case& k : cases) {
        c.setLBD(k.in);
        EXPECT_EQ(c.lbd(), k.out) << k.in;
        EXPECT_TRUE(c.learnt());
        EXPECT_TRUE(c.has_extra());
        EXPECT_FALSE(c.reloced());
        EXPECT_TRUE(c.canBeDel());
        EXPECT_EQ(c.mark(), 0u);
    }
}

TEST(Clause, AccessorsAndExtraWord)
{
    ClauseAllocator ca;
    ca.extra_clause_field = true;
    CRef    cr            = add(ca, {1, -34, 3}, false);
    Clause& c             = ca[cr];
    EXPECT_EQ(c.size(), 3);
    EXPECT_EQ(c[1], L(-34));
    EXPECT_EQ(c.last(), L(3));
    EXPECT_EQ(((const Lit*)c)[2], L(3));
    EXPECT_FALSE(c.learnt());
    EXPECT_EQ(c.abstraction(), (1u << 0) | (1u << 1) | (1u << 2)); // variable 33 shares bit 1
    EXPECT_EQ(ca.ael(&c), cr);

    // This allocation may move the block, so the reference c is not used from here on.
    CRef lr = add(ca, {2, 5}, true);
    // The extra word holds the activity in a learnt clause, starting at 0, and the abstraction in
    // a problem clause.
    EXPECT_EQ(ca[lr].activity(), 0.0f);
    ca[lr].activity() = 2.5f;
    EXPECT_EQ(ca[lr].activity(), 2.5f);
}

TEST(Clause, ShrinkMovesTheExtraWord)
{
    struct Case {
        bool learnt;
        int  drop;
    };
    for (Case k : {Case{true, 1}, Case{true, 2}, Case{false, 1}, Case{false, 3}}) {
        ClauseAllocator ca;
        ca.extra_clause_field = true;
        CRef    cr            = add(ca, {1, 2, 3, 4}, k.learnt);
        Clause& c             = ca[cr];
        if (k.learnt) c.activity() = 7.0f;
        // The extra word follows the last literal, at word 3 + size. Dropping one of four literals
        // must carry it from word 7 to word 6.
        uint32_t extra = word(ca, cr, 3 + 4);
        c.shrink(k.drop);
        EXPECT_EQ(c.size(), 4 - k.drop);
        EXPECT_EQ(word(ca, cr, 3 + c.size()), extra);
        if (k.learnt) {
            EXPECT_EQ(c.activity(), 7.0f);
        } else {
            EXPECT_EQ(c.abstraction(), 15u); // stale until recomputed
        }
    }
    ClauseAllocator ca;
    CRef            cr = add(ca, {1, 2, 3}, false);
    ca[cr].pop();
    EXPECT_EQ(clauseLits(ca[cr]), (std::vector<int>{L(1).x, L(2).x}));
}

TEST(Clause, StrengthenRemovesTheLiteralAndRecomputesTheAbstraction)
{
    ClauseAllocator ca;
    ca.extra_clause_field = true;
    Clause& c             = ca[add(ca, {1, -2, 3, 4}, false)];
    // The remaining literals keep their order, and the abstraction loses bit 1 for variable 1,
    // going from 15 to 13.
    c.strengthen(L(-2));
    EXPECT_EQ(clauseLits(c), (std::vector<int>{L(1).x, L(3).x, L(4).x}));
    EXPECT_EQ(c.abstraction(), (1u << 0) | (1u << 2) | (1u << 3));
}

TEST(Clause, Subsumes)
{
    struct Case {
        std::initializer_list<int> self, other;
        Lit                        expected;
    };
    // lit_Undef means self subsumes other. A literal means that all of self occurs in other except
    // for this one, which occurs negated: {1, 2} against {-1, 2, 3} gives L(1). lit_Error covers
    // the rest, including two negated literals and a self longer than other.
    const Case cases[] = {
        {{1, 2}, {1, 2}, lit_Undef},
        {{1, 2}, {3, 2, 1}, lit_Undef},
        {{1, 2}, {-1, 2, 3}, L(1)},
        {{1, 2}, {1, -2}, L(2)},
        {{1, 2}, {-1, -2}, lit_Error},
        {{1, 2}, {1, 3}, lit_Error},
        {{1, 2, 3}, {1, 2}, lit_Error},
        {{1, 33}, {1, 2}, lit_Error}, // same abstraction, missing literal
        {{1, 4}, {1, 2, 3}, lit_Error}, // abstraction excludes it
    };
    for (const Case& k : cases) {
        ClauseAllocator ca;
        // Without the extra field these problem clauses would carry no abstraction for the
        // comparison.
        ca.extra_clause_field = true;
        vec<Lit> a, b;
        for (int d : k.self) a.push(L(d));
        for (int d : k.other) b.push(L(d));
        CRef ra = ca.alloc(a, false);
        CRef rb = ca.alloc(b, false);
        EXPECT_EQ(ca[ra].subsumes(ca[rb]), k.expected) << ca[ra].size() << " vs " << ca[rb].size();
    }
}

TEST(ClauseAllocator, GrowthRuleAndStartCapacity)
{
    EXPECT_EQ(RegionAllocator<uint32_t>::grownCapacity(0, 1048576), 1114192u);
    // Each step fits half plus an eighth of the capacity plus 2, rounded down to even: from 8 that
    // is 4 + 1 + 2 = 7, so 6 is added and 14 results.
    const uint32_t seq[] = {2, 4, 8, 14, 24, 40, 66, 108, 176, 288, 470, 764};
    uint32_t       cap   = 0;
    for (uint32_t expected : seq) {
        // Asking for just one word more triggers exactly one growth step.
        cap = RegionAllocator<uint32_t>::grownCapacity(cap, cap + 1);
        EXPECT_EQ(cap, expected);
    }
    EXPECT_EQ(RegionAllocator<uint32_t>::grownCapacity(100, 50), 100u);

    ClauseAllocator ca;
    EXPECT_EQ(ca.size(), 0u);
    EXPECT_EQ(ca.wasted(), 0u);

    // Offsets stay valid across growth of the block.
    RegionAllocator<uint32_t> small(2);
    vec<uint32_t>             refs;
    for (uint32_t i = 0; i < 100; i++) {
        refs.push(small.alloc(3));
        // The offset is looked up after alloc has returned, since growth may have moved the block.
        small[refs.last()] = i;
    }
    for (uint32_t i = 0; i < 100; i++) {
        EXPECT_EQ(refs[i], 3 * i);
        EXPECT_EQ(small[refs[i]], i);
    }
    EXPECT_EQ(small.ael(small.lea(refs[7])), refs[7]);
    small.free(3);
    EXPECT_EQ(small.wasted(), 3u);
    EXPECT_EQ(small.size(), 300u);
}

TEST(ClauseAllocator, ThirtyTwoBitExhaustionThrows)
{
    EXPECT_THROW(RegionAllocator<uint32_t>::grownCapacity(0, UINT32_MAX), OutOfMemoryException);
    // The request itself fits in 32 bits, but the growth step from 3000000000 does not, and it
    // must throw instead of wrapping to a small capacity.
    EXPECT_THROW(RegionAllocator<uint32_t>::grownCapacity(3000000000u, 3000000001u), OutOfMemoryException);
    EXPECT_THROW(RegionAllocator<uint32_t>(UINT32_MAX), OutOfMemoryException);
}

TEST(ClauseAllocator, RelocCopiesOnceAndForwards)
{
    ClauseAllocator from;
    from.extra_clause_field = true;
    CRef p                  = add(from, {1, 2, 3}, false);
    CRef l                  = add(from, {-1, 4, 5, 6}, true);
    from[l].setLBD(3);
    from[l].activity() = 1.5f;
    from[l].setSizeWithoutSelectors(4);
    from[l].setCanBeDel(false);
    from[p].mark(2);

    ClauseAllocator to(16);
    // reloc overwrites the reference it is given, so copies keep l and p usable as offsets into
    // 'from'.
    CRef            l1 = l, l2 = l, p1 = p;
    from.reloc(l1, to);
    uint32_t used = to.size();
    // The clause was already copied, so this only follows the forwarding reference; a second copy
    // would make 'to' larger and split the clause's identity.
    from.reloc(l2, to);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(to.size(), used);
    from.reloc(p1, to);

    EXPECT_EQ(l1, 0u);
    EXPECT_EQ(p1, 8u); // after the learnt copy of 3 + 4 + 1 words
    EXPECT_EQ(to.size(), 14u); // the problem copy has no extra word in 'to'
    const Clause& lc = to[l1];
    EXPECT_TRUE(lc.learnt());
    EXPECT_EQ(lc.lbd(), 3u);
    EXPECT_EQ(lc.activity(), 1.5f);
    EXPECT_EQ(lc.sizeWithoutSelectors(), 4u);
    EXPECT_FALSE(lc.canBeDel());
    EXPECT_EQ(clauseLits(lc), (std::vector<int>{L(-1).x, L(4).x, L(5).x, L(6).x}));
    const Clause& pc = to[p1];
    EXPECT_FALSE(pc.has_extra());
    EXPECT_EQ(pc.mark(), 2u);
    EXPECT_EQ(clauseLits(pc), (std::vector<int>{L(1).x, L(2).x, L(3).x}));
    EXPECT_TRUE(from[p].reloced());
    EXPECT_EQ(from[p].relocation(), p1);

    // Now the destination keeps the extra word. Literals 2 and 40 are variables 1 and 39, and 39
    // modulo 32 gives bit 7.
    to.extra_clause_field = true;
    ClauseAllocator again;
    again.extra_clause_field = true;
    CRef q                   = add(again, {2, 40}, false);
    again.reloc(q, to);
    EXPECT_TRUE(to[q].has_extra());
    EXPECT_EQ(to[q].abstraction(), (1u << 1) | (1u << 7));

    // The block of 'from' replaces what 'to' held, so the old offset l is valid in 'to' again.
    from.moveTo(to);
    EXPECT_EQ(from.size(), 0u);
    EXPECT_TRUE(to.extra_clause_field);
    EXPECT_EQ(to[l].lbd(), 3u);
}

namespace {

// Entries are deleted when negative.
struct NegativeDeleted {
    bool operator()(int x) const { return x < 0; }
};

}

TEST(OccLists, LazyCleaning)
{
    OccLists<Var, vec<int>, NegativeDeleted> occ{NegativeDeleted()};
    for (Var v = 0; v < 3; v++) occ.init(v);
    occ[0].push(1);
    occ[0].push(-2);
    occ[0].push(3);
    occ[0].push(-4);
    occ[1].push(-5);
    occ[2].push(-6);

    occ.smudge(0);
    occ.smudge(0);
    occ.smudge(1);
    EXPECT_EQ(occ[0].size(), 4); // [] never cleans
    vec<int>& l0 = occ.lookup(0);
    ASSERT_EQ(l0.size(), 2);
    EXPECT_EQ(l0[0], 1);
    EXPECT_EQ(l0[1], 3);

    occ.smudge(0); // already clean, smudged again: listed twice in dirties
    // Added after the smudge, yet cleanAll removes it, because entries are judged when the list is
    // cleaned.
    occ[0].push(-7);
    occ.cleanAll();
    EXPECT_EQ(occ[0].size(), 2);
    EXPECT_EQ(occ[1].size(), 0);
    EXPECT_EQ(occ[2].size(), 1); // never smudged

    // clean works on the given list directly, without a smudge before it.
    occ.clean(2);
    EXPECT_EQ(occ[2].size(), 0);
    occ.clear();
}

TEST(OccLists, IndexedByLiteralCode)
{
    OccLists<Lit, vec<int>, NegativeDeleted> occ{NegativeDeleted()};
    // Initialising the highest index also makes the lower ones usable, as the read of mkLit(0,
    // false) below relies on.
    occ.init(mkLit(2, false));
    occ.init(mkLit(2, true));
    occ[mkLit(2, true)].push(8);
    occ[mkLit(2, true)].push(-1);
    occ.smudge(mkLit(2, true));
    EXPECT_EQ(occ.lookup(mkLit(2, true)).size(), 1);
    EXPECT_EQ(occ[mkLit(0, false)].size(), 0);
    occ.clear(false);
}
