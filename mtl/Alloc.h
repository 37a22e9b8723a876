/*
 * Hands out runs of T units from one realloc'ed block and names them by 32-bit offset instead of
 * pointer. An allocation bumps the end mark, growing the block when needed; a free adds to a
 * counter and reuses nothing. Growth may move the block, so offsets survive an alloc while
 * pointers and references into it may not.
 */
#ifndef Trevium_Alloc_h
#define Trevium_Alloc_h

#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "mtl/XAlloc.h"

namespace Trevium {

// Growable arena addressed by word offsets; freed words are only counted until compaction.
template<class T>
class RegionAllocator {
    T*       memory;
    uint32_t sz;
    uint32_t cap;
    uint32_t wasted_;

    void capacity(uint32_t min_cap) {
        if (cap >= min_cap) return;
        const uint32_t prev_cap = cap;
        cap = grownCapacity(cap, min_cap);
        assert(cap > 0);
        try {
            memory = (T*)xrealloc(memory, sizeof(T) * (size_t)cap);
        } catch (OutOfMemoryException&) {
            cap = prev_cap; // keep the arena consistent for whoever handles the exception
            throw;
        }
    }

    RegionAllocator(const RegionAllocator&) = delete;
    RegionAllocator& operator=(const RegionAllocator&) = delete;

public:
    typedef uint32_t Ref;
    // Never a result of alloc: a run holds at least one unit, so its start lies below UINT32_MAX.
    enum { Ref_Undef = UINT32_MAX };
    enum { Unit_Size = sizeof(T) };

    explicit RegionAllocator(uint32_t start_cap = 1024 * 1024) : memory(nullptr), sz(0), cap(0), wasted_(0) {
        capacity(start_cap);
    }
    ~RegionAllocator() { ::free(memory); }

    // Capacity reached from 'cap' by steps of about 13/8 until 'min_cap' is covered;
    // running past 32 bits is exhaustion.
    static uint32_t grownCapacity(uint32_t cap, uint32_t min_cap) {
        // From 0 with min_cap 10 the steps are 2, 4, 8, 14. The increment is even, and a sum that
        // wraps comes out smaller than before, which the check below catches.
        while (cap < min_cap) {
            uint32_t prev_cap = cap;
            cap += ((cap >> 1) + (cap >> 3) + 2) & ~1u;
            if (cap <= prev_cap) throw OutOfMemoryException();
        }
        return cap;
    }

    uint32_t size() const { return sz; }
    uint32_t wasted() const { return wasted_; }

    Ref alloc(int size) {
        assert(size > 0);
        uint32_t prev_sz = sz;
        uint32_t new_sz  = sz + (uint32_t)size;
        if (new_sz < prev_sz) throw OutOfMemoryException();
        // Grows before sz changes, so an exception leaves the allocated range as it was.
        capacity(new_sz);
        sz = new_sz;
        return prev_sz;
    }

    void free(int size) { wasted_ += size; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtype-limits"
    T& operator[](Ref r) {
        assert(r >= 0 && r < sz);
        return memory[r];
    }
    const T& operator[](Ref r) const {
        assert(r >= 0 && r < sz);
        return memory[r];
    }
    T* lea(Ref r) {
        assert(r >= 0 && r < sz);
        return &memory[r];
    }
    const T* lea(Ref r) const {
        assert(r >= 0 && r < sz);
        return &memory[r];
    }
#pragma GCC diagnostic pop

    // Inverse of lea; t must point into the current block.
    Ref ael(const T* t) const { return (Ref)(t - &memory[0]); }

    // Hands over the block without copying, so offsets stay valid in the target; this arena is
    // left empty and can grow again from capacity 0.
    void moveTo(RegionAllocator& to) {
        if (to.memory != nullptr) ::free(to.memory);
        to.memory  = memory;
        to.sz      = sz;
        to.cap     = cap;
        to.wasted_ = wasted_;
        memory  = nullptr;
        sz      = 0;
        cap     = 0;
        wasted_ = 0;
    }
};

}

#endif
