/*
 * Sorts arrays and vecs in place: the vec overloads forward to the pointer version, which
 * partitions recursively and hands runs of at most 15 elements to selection sort.
 */
#ifndef Trevium_Sort_h
#define Trevium_Sort_h

#include "mtl/Vec.h"

namespace Trevium {

template<class T>
struct LessThan_default {
    bool operator()(const T& x, const T& y) const { return x < y; }
};

template<class T, class LessThan>
void selectionSort(T* array, int size, LessThan lt)
{
    for (int i = 0; i < size - 1; i++) {
        int best = i;
        for (int j = i + 1; j < size; j++)
            if (lt(array[j], array[best])) best = j;
        T tmp = array[i];
        array[i] = array[best];
        array[best] = tmp;
    }
}

// Unstable quicksort; callers depend on the exact order it leaves equal elements in.
template<class T, class LessThan>
void sort(T* array, int size, LessThan lt)
{
    if (size <= 15) {
        selectionSort(array, size, lt);
        return;
    }
    // A copy, since the swaps below may overwrite the pivot's own slot.
    T   pivot = array[size / 2];
    int i = -1;
    int j = size;
    for (;;) {
        // Both scans stop at elements equal to the pivot, which keeps them in bounds without index
        // checks. So lt must be strict: with <=, i could run past the end.
        do i++; while (lt(array[i], pivot));
        do j--; while (lt(pivot, array[j]));
        if (i >= j) break;
        T tmp = array[i];
        array[i] = array[j];
        array[j] = tmp;
    }
    // Neither part is empty, so the recursion ends: [0, i) holds nothing above the pivot, [i,
    // size) nothing below it.
    sort(array, i, lt);
    sort(&array[i], size - i, lt);
}

template<class T, class LessThan>
void sort(vec<T>& v, LessThan lt) { sort((T*)v, v.size(), lt); }

template<class T>
void sort(vec<T>& v) { sort(v, LessThan_default<T>()); }

}

#endif
