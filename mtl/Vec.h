#ifndef Trevium_Vec_h
#define Trevium_Vec_h

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "mtl/XAlloc.h"

namespace Trevium {

// Growable array over one realloc'ed block. Elements are moved bitwise on growth,
// which every element type of the solver (including vec itself) tolerates.
template<class T>
class vec {
    T*  data;
    int sz;
    int cap;

    vec(const vec<T>&) = delete;
    vec<T>& operator=(const vec<T>&) = delete;

    void fill(int size, const T& pad) {
        capacity(size);
        for (int i = sz; i < size; i++) new (&data[i]) T(pad);
        sz = size;
    }

public:
    vec() : data(nullptr), sz(0), cap(0) {}
    explicit vec(int size) : data(nullptr), sz(0), cap(0) { growTo(size); }
    vec(int size, const T& pad) : data(nullptr), sz(0), cap(0) { growTo(size, pad); }
    ~vec() { clear(true); }

    operator T*() { return data; }
    operator const T*() const { return data; }

    int size() const { return sz; }
    int capacity() const { return cap; }

    // Capacity reached from 'cap' when at least 'min_cap' slots are needed. Capacities
    // stay even and at most INT_MAX, so 'size + 1' never overflows on a growing push.
    static int grownCapacity(int cap, int min_cap) {
        int64_t need = ((int64_t)min_cap - cap + 1) & ~(int64_t)1;
        int64_t half = ((int64_t)(cap >> 1) + 2) & ~(int64_t)1;
        int64_t add  = need > half ? need : half;
        if (add > (int64_t)INT_MAX - cap) throw OutOfMemoryException();
        return cap + (int)add;
    }

    void capacity(int min_cap) {
        if (cap >= min_cap) return;
        int new_cap = grownCapacity(cap, min_cap);
        data = (T*)xrealloc(data, (size_t)new_cap * sizeof(T));
        cap  = new_cap;
    }

    void growTo(int size) {
        if (sz >= size) return;
        capacity(size);
        for (int i = sz; i < size; i++) new (&data[i]) T();
        sz = size;
    }

    void growTo(int size, const T& pad) {
        if (sz >= size) return;
        if (size <= cap) { fill(size, pad); return; }
        T copy(pad); // 'pad' may live in the block that is about to move
        fill(size, copy);
    }

    void shrink(int nelems) {
        assert(nelems <= sz);
        for (int i = 0; i < nelems; i++) { sz--; data[sz].~T(); }
    }
    void shrink_(int nelems) {
        assert(nelems <= sz);
        sz -= nelems;
    }

    void clear(bool dealloc = false) {
        if (data == nullptr) return;
        for (int i = 0; i < sz; i++) data[i].~T();
        sz = 0;
        if (!dealloc) return;
        free(data);
        data = nullptr;
        cap  = 0;
    }

    void push() {
        if (sz == cap) capacity(sz + 1);
        new (&data[sz]) T();
        sz++;
    }
    void push(const T& elem) {
        if (sz == cap) {
            T copy(elem); // 'elem' may live in the block that is about to move
            capacity(sz + 1);
            new (&data[sz]) T(copy);
        } else {
            new (&data[sz]) T(elem);
        }
        sz++;
    }
    void push_(const T& elem) {
        assert(sz < cap);
        new (&data[sz]) T(elem);
        sz++;
    }
    void pop() {
        assert(sz > 0);
        sz--;
        data[sz].~T();
    }

    const T& last() const { return data[sz - 1]; }
    T&       last()       { return data[sz - 1]; }

    const T& operator[](int index) const { return data[index]; }
    T&       operator[](int index)       { return data[index]; }

    void copyTo(vec<T>& copy) const {
        copy.clear();
        copy.growTo(sz);
        for (int i = 0; i < sz; i++) copy[i] = data[i];
    }

    void moveTo(vec<T>& dest) {
        dest.clear(true);
        dest.data = data;
        dest.sz   = sz;
        dest.cap  = cap;
        data = nullptr;
        sz   = 0;
        cap  = 0;
    }
};

}

#endif
