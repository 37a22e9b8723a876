/*
 * Exercises the growable arrays vec and CompactVec and the zero-filled ZeroedArray. The vec tests
 * pin exact capacities, element lifetimes and calls whose argument lies in the array's own block.
 * CompactVec runs pseudo-random operations beside a std::vector model, with vec's grownCapacity as
 * the yardstick for its growth. The tests share no state except Tracked::live, which must be zero
 * when the test that counts elements starts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "mtl/CompactVec.h"
#include "mtl/Vec.h"
#include "mtl/ZeroedArray.h"

using namespace Trevium;

namespace {

// Counts live instances, to observe construction and destruction by the container.
struct Tracked {
    static int live;
    int        v;
    Tracked() : v(0) { live++; }
    Tracked(const Tracked& o) : v(o.v) { live++; }
    Tracked& operator=(const Tracked& o) = default;
    ~Tracked() { live--; }
};
int Tracked::live = 0;

}

TEST(Vec, PushGrowsByTheCapacitySequence)
{
    // A step adds half the old capacity plus two, rounded down to even: 14 gains 7 + 2 = 9,
    // rounded to 8, which makes 22.
    const int expected[] = {2, 4, 8, 14, 22, 34, 52, 80, 122, 184, 278, 418};
    vec<int>  v;
    EXPECT_EQ(v.capacity(), 0);
    int seen = 0;
    for (int i = 0; seen < 12; i++) {
        int before = v.capacity();
        v.push(i);
        if (v.capacity() == before) continue;
        EXPECT_EQ(v.capacity(), expected[seen++]);
    }
    for (int i = 0; i < v.size(); i++) ASSERT_EQ(v[i], i);
}

TEST(Vec, GrownCapacityRule)
{
    struct Case {
        int cap, min_cap, expected;
    };
    // The result is the larger of the usual step and the request rounded up to even: from 14, a
    // request for 15 gives 22, for 40 gives 40 and for 41 gives 42.
    const Case cases[] = {
        {0, 1, 2},      {0, 2, 2},        {0, 3, 4},       {0, 100, 100},  {4, 5, 8},
        {14, 15, 22},   {14, 40, 40},     {14, 41, 42},    {100, 101, 152},
        {1431655760, 1431655761, 2147483642}, {0, 2147483646, 2147483646},
    };
    for (const Case& c : cases) EXPECT_EQ(vec<char>::grownCapacity(c.cap, c.min_cap), c.expected) << c.cap << " -> " << c.min_cap;
}

TEST(Vec, GrowthBeyondTheIntLimitThrows)
{
    struct Case {
        int cap, min_cap;
    };
    // INT_MAX rounded up to even would be 2147483648, one too many. In the last three rows the
    // usual step overflows: 1431655766 + 715827884 is 2147483650.
    const Case cases[] = {{0, INT_MAX}, {2147483646, INT_MAX}, {1500000000, 1500000001}, {1431655766, 1431655767},
                          {2147483644, 2147483645}};
    for (const Case& c : cases) EXPECT_THROW(vec<char>::grownCapacity(c.cap, c.min_cap), OutOfMemoryException) << c.cap;
}

TEST(Vec, GrowToNeverShrinksAndValueInitialises)
{
    vec<int> v;
    v.growTo(3);
    EXPECT_EQ(v.size(), 3);
    EXPECT_EQ(v.capacity(), 4);
    for (int i = 0; i < 3; i++) EXPECT_EQ(v[i], 0);
    v[0] = 7;
    // Neither call asks for more than the present size of 3, so nothing is dropped and no 9 is
    // written.
    v.growTo(2);
    v.growTo(3, 9);
    EXPECT_EQ(v.size(), 3);
    EXPECT_EQ(v[0], 7);
    v.growTo(5, 9);
    EXPECT_EQ(v[3], 9);
    EXPECT_EQ(v[4], 9);
    vec<int> w(4, -1);
    EXPECT_EQ(w.size(), 4);
    EXPECT_EQ(w.last(), -1);
}

TEST(Vec, ClearKeepsOrReleasesStorage)
{
    vec<int> never;
    never.clear();
    never.clear(true);
    EXPECT_EQ(never.capacity(), 0);

    vec<int> v(5);
    int      cap = v.capacity();
    v.clear();
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.capacity(), cap);
    v.clear(true);
    EXPECT_EQ(v.capacity(), 0);
    EXPECT_EQ((int*)v, nullptr);
}

TEST(Vec, ShrinkPopAndClearDestroyElements)
{
    {
        vec<Tracked> v(6);
        EXPECT_EQ(Tracked::live, 6);
        v.pop();
        EXPECT_EQ(Tracked::live, 5);
        // The argument is the number of elements to drop, not the new size: three of five remain.
        v.shrink(2);
        EXPECT_EQ(Tracked::live, 3);
        v.shrink_(1); // drops without destroying
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_EQ(v.size(), 2);
        // Destroys the two elements still within the size; the one dropped by shrink_ stays in the
        // count.
        v.clear();
        EXPECT_EQ(Tracked::live, 1);
        v.push();
    }
    EXPECT_EQ(Tracked::live, 1);
    // Takes back the instance left over by shrink_, so that a repeated run in the same process
    // starts from zero.
    Tracked::live = 0;
}

TEST(Vec, CopyToAndMoveTo)
{
    vec<int> src;
    for (int i = 0; i < 5; i++) src.push(i * i);
    vec<int> copy(9, 1);
    src.copyTo(copy);
    ASSERT_EQ(copy.size(), 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(copy[i], i * i);

    vec<int> dest(100, 3);
    int*     block = (int*)src;
    src.moveTo(dest);
    // The move hands over the block itself: same address, and the capacity of 8 that five pushes
    // reached through 2 and 4.
    EXPECT_EQ((int*)dest, block);
    EXPECT_EQ(dest.size(), 5);
    EXPECT_EQ(dest.capacity(), 8);
    EXPECT_EQ(src.size(), 0);
    EXPECT_EQ(src.capacity(), 0);
    EXPECT_EQ((int*)src, nullptr);
}

TEST(Vec, PushOfOwnElementSurvivesGrowth)
{
    vec<int> v;
    v.push(41);
    v.push(42);
    // Size and capacity are both 2, so the next push must move the block while its argument still
    // refers to an element in it.
    ASSERT_EQ(v.size(), v.capacity());
    v.push(v[0]);
    // The capacity is 4 by now, so growing to 9 moves the block again, with an element of it as
    // the fill value.
    v.growTo(9, v[1]);
    EXPECT_EQ(v[2], 41);
    EXPECT_EQ(v[8], 42);
}

TEST(Vec, NestedVecsSurviveGrowthOfTheOuter)
{
    vec<vec<int>> outer;
    for (int i = 0; i < 50; i++) {
        outer.push();
        // List i receives the values i to 2 * i, which are i + 1 in number.
        for (int j = 0; j <= i; j++) outer.last().push(i + j);
    }
    for (int i = 0; i < 50; i++) {
        ASSERT_EQ(outer[i].size(), i + 1);
        EXPECT_EQ(outer[i].last(), 2 * i);
    }
    outer.shrink(10);
    outer.clear(true);
}

// The watch lists' array: every operation against a model, through growth from the shared empty
// head, releases back to it and the growth of an outer vec that holds the lists.
TEST(CompactVec, MatchesAModelThroughGrowthAndRelease)
{
    struct Case {
        const char* name;
        int         lists;
        int         steps;
    };
    const Case cases[] = {{"one list", 1, 3000}, {"many short lists", 64, 20000}};
    for (const Case& t : cases) {
        std::mt19937                       rng(11);
        vec<CompactVec<uint64_t>>          lists;
        std::vector<std::vector<uint64_t>> model;
        // A running number gives each fresh push its own value, so a lost or swapped element shows
        // in the comparison.
        uint64_t                           next = 1;
        for (int step = 0; step < t.steps; step++) {
            if ((int)model.size() < t.lists && rng() % 8 == 0) {
                // Adding a list moves the others bitwise.
                lists.push();
                model.emplace_back();
            }
            if (model.empty()) continue;
            int i = (int)(rng() % model.size());
            // Bound after the push above, which may move the lists and would leave an earlier
            // reference dangling.
            CompactVec<uint64_t>&  l = lists[i];
            std::vector<uint64_t>& m = model[i];
            // On an empty list, 9 and 10 fall through to the shrink_ branch, which then drops zero
            // elements; l[0] and pop need something in the list.
            int op = rng() % 16;
            if (op < 9) {
                l.push(next);
                m.push_back(next++);
            } else if (op < 10 && !m.empty()) {
                l.push(l[0]);  // an element of the block that may move
                m.push_back(m[0]);
            } else if (op < 11 && !m.empty()) {
                l.pop();
                m.pop_back();
            } else if (op < 13) {
                int n = m.empty() ? 0 : (int)(rng() % (m.size() + 1));
                l.shrink_(n);
                m.resize(m.size() - n);
            } else if (op < 14) {
                int before = l.capacity();
                l.capacity(l.size() + 5);
                ASSERT_EQ(l.capacity(), before >= l.size() + 5 ? before : vec<uint64_t>::grownCapacity(before, l.size() + 5)) << t.name;
            } else if (op < 15) {
                l.clear(false);
                m.clear();
            } else {
                l.clear(true);
                m.clear();
                ASSERT_EQ(l.capacity(), 0) << t.name;
            }
            ASSERT_EQ(l.size(), (int)m.size()) << t.name << ", step " << step;
            ASSERT_EQ(l.capacity() % 2, 0) << t.name;
        }
        // The steps compare sizes and capacities only; the contents are checked here, once.
        for (int i = 0; i < (int)model.size(); i++) {
            ASSERT_EQ(lists[i].size(), (int)model[i].size()) << t.name << ", list " << i;
            const uint64_t* data = lists[i];
            for (int k = 0; k < lists[i].size(); k++) ASSERT_EQ(data[k], model[i][k]) << t.name << ", list " << i;
            if (!model[i].empty()) {
                EXPECT_EQ(lists[i].last(), model[i].back()) << t.name;
            }
        }
    }
    // Lists that never held anything read as empty however they were shrunk or cleared.
    CompactVec<uint64_t> a, b;
    a.shrink_(0);
    a.clear(false);
    b.clear(true);
    EXPECT_EQ(a.size() + a.capacity() + b.size() + b.capacity(), 0);
}

// Scratch arrays start zero and stay so where nothing was written, also after growing.
TEST(ZeroedArray, StartsZeroAndGrowsWithZeros)
{
    const size_t sizes[] = {0, 1, 1000, 3u << 20};
    for (size_t n : sizes) {
        ZeroedArray<int> a(n);
        ASSERT_EQ(a.size(), n);
        for (size_t i = 0; i < n; i += 997) ASSERT_EQ(a[i], 0) << n;
        // Index 0 gets 1 and index 3 gets 4: no written value is zero, so each differs from an
        // untouched entry.
        for (size_t i = 0; i < n; i += 3) a[i] = (int)i + 1;
        a.growTo(n + 5);
        a.growTo(n);  // never shrinks
        ASSERT_EQ(a.size(), n + 5);
        for (size_t i = 0; i < n + 5; i++) ASSERT_EQ(a[i], i < n && i % 3 == 0 ? (int)i + 1 : 0) << n << ", entry " << i;
    }
}
