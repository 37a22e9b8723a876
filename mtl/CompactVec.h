#ifndef Trevium_CompactVec_h
#define Trevium_CompactVec_h

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "mtl/Vec.h"
#include "mtl/XAlloc.h"

namespace Trevium {

// A growable array of trivially copyable elements in one pointer: its size and capacity lie at the
// head of its block. The solver keeps four watch lists a variable, most of them short or empty;
// a vec's header would cost twice as much. Capacities grow as a vec's do and stay even, so that
// with 8-byte elements the head fills the room the allocator would round the block up by anyway.
// Empty lists without a block share one read-only head, which is never written.
template<class T>
class CompactVec {
    struct alignas(8) Head {
        uint32_t sz;
        uint32_t cap;
    };
    static_assert(sizeof(T) % alignof(T) == 0 && alignof(T) <= sizeof(Head), "elements follow the head");

    static const Head empty_head;
    Head*             block;

    T*       items() { return reinterpret_cast<T*>(block + 1); }
    const T* items() const { return reinterpret_cast<const T*>(block + 1); }
    bool     owned() const { return block != &empty_head; }

    CompactVec(const CompactVec&) = delete;
    CompactVec& operator=(const CompactVec&) = delete;

public:
    CompactVec() : block(const_cast<Head*>(&empty_head)) {}
    ~CompactVec() { clear(true); }

    operator T*() { return items(); }
    operator const T*() const { return items(); }

    int size() const { return (int)block->sz; }
    int capacity() const { return (int)block->cap; }

    void capacity(int min_cap) {
        if ((int)block->cap >= min_cap) return;
        int   new_cap = vec<T>::grownCapacity((int)block->cap, min_cap);
        bool  fresh = !owned();
        Head* grown = (Head*)xrealloc(fresh ? nullptr : block, sizeof(Head) + (size_t)new_cap * sizeof(T));
        if (fresh) grown->sz = 0;
        grown->cap = (uint32_t)new_cap;
        block = grown;
    }

    void push(const T& elem) {
        if (block->sz == block->cap) {
            T copy(elem);  // 'elem' may live in the block that is about to move
            capacity(size() + 1);
            items()[block->sz++] = copy;
        } else {
            items()[block->sz++] = elem;
        }
    }
    void pop() {
        assert(size() > 0);
        block->sz--;
    }

    // The shared head is never written: shrinking by nothing leaves it alone.
    void shrink(int nelems) { shrink_(nelems); }
    void shrink_(int nelems) {
        assert(nelems <= size());
        if (nelems > 0) block->sz -= (uint32_t)nelems;
    }

    void clear(bool dealloc = false) {
        if (!owned()) return;
        if (!dealloc) {
            block->sz = 0;
            return;
        }
        free(block);
        block = const_cast<Head*>(&empty_head);
    }

    const T& last() const { return items()[block->sz - 1]; }
    T&       last() { return items()[block->sz - 1]; }

    const T& operator[](int index) const { return items()[index]; }
    T&       operator[](int index) { return items()[index]; }
};

template<class T>
const typename CompactVec<T>::Head CompactVec<T>::empty_head = {0, 0};

}

#endif
