#ifndef Trevium_Alg_h
#define Trevium_Alg_h

#include <cassert>

namespace Trevium {

// Removes the first element equal to 't'; works on any sequence with size, [] and pop
// (vec, Clause). The element must be present.
template<class V, class T>
static inline void remove(V& ts, const T& t)
{
    int j = 0;
    while (j < ts.size() && !(ts[j] == t)) j++;
    assert(j < ts.size());
    for (; j < ts.size() - 1; j++) ts[j] = ts[j + 1];
    ts.pop();
}

template<class V, class T>
static inline bool find(V& ts, const T& t)
{
    for (int j = 0; j < ts.size(); j++)
        if (ts[j] == t) return true;
    return false;
}

}

#endif
