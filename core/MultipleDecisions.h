#ifndef Trevium_MultipleDecisions_h
#define Trevium_MultipleDecisions_h

#include <cstdint>
#include <utility>
#include <vector>

namespace Trevium {

// Occurrence bookkeeping of the multiple-decision rounds.
typedef std::pair<unsigned int, unsigned int> uIntPair;  // (positive, negative) occurrences
typedef std::pair<int, int>                   IntPair;   // (variable, score)
typedef std::vector<uIntPair>                 uVectorPair;
typedef std::vector<IntPair>                  vectorPair;

// Score ascending, ties by variable ascending: a total order.
struct VAR_CMP {
    bool operator()(const IntPair& a, const IntPair& b) const {
        return a.second < b.second || (a.second == b.second && a.first < b.first);
    }
};

// Candidate order of the later rounds: activity, then score, then index, all descending.
template <class A, class O>
struct KEY_CMP_ACTIVITY {
    const A* acts;
    const O* occurs;
    KEY_CMP_ACTIVITY(const A* a, const O* o) : acts(a), occurs(o) {}
    bool operator()(int x, int y) const {
        if (acts[x] != acts[y]) return acts[x] > acts[y];
        if (occurs[x] != occurs[y]) return occurs[x] > occurs[y];
        return x > y;
    }
};

// Score of a variable from its two occurrence counts; the product wraps modulo 2^32.
inline int occurrenceScore(const uIntPair& s) {
    if (s.first != 0 && s.second != 0) return (int)(uint32_t)(s.first * s.second);
    return (int)(s.first + s.second);
}

}  // namespace Trevium

#endif
