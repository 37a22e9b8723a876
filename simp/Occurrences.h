#ifndef Trevium_Occurrences_h
#define Trevium_Occurrences_h

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/SolverTypes.h"
#include "mtl/XAlloc.h"

namespace Trevium {

// The occurrence lists of all variables, side by side in one block. A large batch of clauses sizes
// each list once, in variable order; a list that outgrows its room moves to the end, and once the
// rooms left behind exceed an eighth of what is in use it is compacted in place. Released, the block goes
// back to the system at once instead of as a million small pieces. Deleted entries are purged
// lazily, per list.
template<class Deleted>
class Occurrences {
    // Offsets stay below 2^32: every entry is a literal of a clause in the 32-bit arena.
    struct Span {
        uint32_t start;
        uint32_t size;
        uint32_t cap;
    };

    CRef*     pool = nullptr;
    uint64_t  used = 0; // entries, including rooms left behind
    uint64_t  cap = 0;
    uint64_t  wasted = 0;
    vec<Span> spans;
    // The block's order without sorting it: 'laid' holds the variables with rooms below 'boundary'
    // as they lie; 'moved' the variables given a room above it since, in that order, a variable
    // again for each move.
    vec<Var>  laid;
    vec<Var>  moved;
    uint64_t  boundary = 0;
    vec<char> dirty;
    vec<Var>  dirties;
    Deleted   deleted;

    Occurrences(const Occurrences&) = delete;
    Occurrences& operator=(const Occurrences&) = delete;

    void ensure(uint64_t n) {
        if (n <= cap) return;
        if (n > UINT32_MAX) throw OutOfMemoryException();
        uint64_t new_cap = std::max(n, cap + (cap >> 1) + 1024);
        pool = (CRef*)xrealloc(pool, new_cap * sizeof(CRef));
        cap = new_cap;
    }

    // Moves list v into a room of 'room' entries at the end; an empty room is dropped.
    void moveToEnd(Var v, uint32_t room) {
        Span& s = spans[v];
        if (s.cap > 0 && (uint64_t)s.start + s.cap == used) {
            // The last list grows where it is.
            ensure((uint64_t)s.start + room);
            used = (uint64_t)s.start + room;
            s.cap = room;
            return;
        }
        ensure(used + room);
        if (s.size > 0) memcpy(pool + used, pool + s.start, s.size * sizeof(CRef));
        wasted += s.cap;
        s.start = (uint32_t)used;
        s.cap = room;
        used += room;
        moved.push(v);
    }

    // Slides every list down over the rooms left behind, in the order they lie in the block; each
    // keeps just its entries.
    void compact() {
        vec<Var> order;
        for (int i = 0; i < laid.size(); i++) {
            const Span& s = spans[laid[i]];
            if (s.cap > 0 && s.start < boundary) order.push(laid[i]);
        }
        // A variable moved more than once lies where its last move put it.
        vec<char> taken(spans.size(), 0);
        int       first_moved = order.size();
        for (int i = moved.size() - 1; i >= 0; i--) {
            Var v = moved[i];
            if (taken[v] || spans[v].cap == 0) continue;
            taken[v] = 1;
            order.push(v);
        }
        for (int i = first_moved, j = order.size() - 1; i < j; i++, j--) std::swap(order[i], order[j]);

        uint64_t to = 0;
        for (int i = 0; i < order.size(); i++) {
            Span& s = spans[order[i]];
            assert(s.start >= to);
            if (s.start != to && s.size > 0) memmove(pool + to, pool + s.start, s.size * sizeof(CRef));
            s.start = (uint32_t)to;
            s.cap = s.size;
            to += s.size;
        }
        order.moveTo(laid);
        moved.clear();
        used = boundary = to;
        wasted = 0;
    }

public:
    // One variable's list. It looks the list up on every access, so it stays valid while other
    // lists grow and move.
    class List {
        Occurrences* o;
        Var          v;

    public:
        List(Occurrences* _o, Var _v) : o(_o), v(_v) {}
        int        size() const { return (int)o->spans[v].size; }
        CRef&      operator[](int i) { return o->pool[o->spans[v].start + i]; }
        CRef       operator[](int i) const { return o->pool[o->spans[v].start + i]; }
    };

    explicit Occurrences(const Deleted& d) : deleted(d) {}
    ~Occurrences() { ::free(pool); }

    void init(Var v) {
        spans.growTo(v + 1, Span{0, 0, 0});
        dirty.growTo(v + 1, 0);
    }

    List operator[](Var v) { return List(this, v); }
    int  size(Var v) const { return (int)spans[v].size; }
    List lookup(Var v) {
        if (dirty[v]) clean(v);
        return List(this, v);
    }

    void push(Var v, CRef cr) {
        Span& s = spans[v];
        if (s.size == s.cap) {
            if (wasted > 1024 && wasted > (used - wasted) / 8) compact();
            if (s.size == s.cap) moveToEnd(v, s.cap + (s.cap >> 3) + 2);
        }
        Span& t = spans[v];
        pool[t.start + t.size++] = cr;
    }

    // Room for n more entries in list v; called in variable order on empty lists, it lays the
    // lists out side by side.
    void reserve(Var v, uint32_t n) {
        const Span& s = spans[v];
        if (s.cap - s.size >= n) return;
        moveToEnd(v, s.size + n);
    }

    // Offsets into a pool not yet allocated are no addresses at all: nothing to fetch.
    void prefetchEnd(Var v) const {
        if (pool == nullptr) return;
        const Span& s = spans[v];
        __builtin_prefetch(pool + s.start + s.size, 1);
    }
    void prefetchSpan(Var v) const {
        __builtin_prefetch(&spans[v]);
        __builtin_prefetch(&dirty[v]);
    }
    // List v's entries as they lie, deleted ones included.
    const CRef* entries(Var v) const { return pool + spans[v].start; }
    // The first two cache lines of list v.
    void prefetchList(Var v) const {
        if (pool == nullptr) return;
        const CRef* l = pool + spans[v].start;
        __builtin_prefetch(l);
        __builtin_prefetch(l + 8);
    }

    // Removes the first entry of cr, keeping the order of the others.
    void remove(Var v, CRef cr) {
        Span& s = spans[v];
        CRef* l = pool + s.start;
        uint32_t j = 0;
        while (j < s.size && l[j] != cr) j++;
        assert(j < s.size);
        for (; j + 1 < s.size; j++) l[j] = l[j + 1];
        s.size--;
    }

    void clearList(Var v) {
        Span& s = spans[v];
        wasted += s.cap;
        s = Span{0, 0, 0};
    }

    void smudge(Var v) {
        if (dirty[v]) return;
        dirty[v] = 1;
        dirties.push(v);
    }

    void clean(Var v) {
        Span&    s = spans[v];
        CRef*    l = pool + s.start;
        uint32_t i, j;
        for (i = j = 0; i < s.size; i++)
            if (!deleted(l[i])) l[j++] = l[i];
        s.size = j;
        dirty[v] = 0;
    }

    void cleanAll() {
        for (int i = 0; i < dirties.size(); i++)
            if (dirty[dirties[i]]) clean(dirties[i]);
        dirties.clear();
    }

    void clear() {
        ::free(pool);
        pool = nullptr;
        used = cap = wasted = 0;
        boundary = 0;
        spans.clear(true);
        laid.clear(true);
        moved.clear(true);
        dirty.clear(true);
        dirties.clear(true);
    }
};

}

#endif
