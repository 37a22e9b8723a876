#ifndef Trevium_Portfolio_h
#define Trevium_Portfolio_h

#include "simp/SimpSolver.h"

namespace Trevium {

// The search of one solving call in S.threads threads, after S's simplification: S itself searches
// on the calling thread (thread 0, its configuration unchanged), copies of its formula in the
// others, each with its own variant of the options, all sharing short learnt clauses. The first
// answer stops the others and becomes S's: its model (of the formula S searched, which S then
// extends through its eliminations), its failed assumptions, or S's refutation. An interrupt,
// terminate callback or budget that stops S stops them all.
lbool solvePortfolio(SimpSolver& S);

}  // namespace Trevium

#endif
