#ifndef Trevium_EmbeddedSolver_h
#define Trevium_EmbeddedSolver_h

#include <string>
#include <vector>

#include "simp/SimpSolver.h"

namespace Trevium {

// The solver behind the library interfaces: the preprocessing solver, plus the steps that set
// its parameters after construction, which the program never needs.
class EmbeddedSolver : public SimpSolver {
public:
    // Derived state follows the parameters it is computed from.
    void resetDerivedParameters() {
        lbdQueue.initSize((int)sizeLBDQueue);
        trailQueue.initSize((int)sizeTrailQueue);
        nbclausesbeforereduce = firstReduceDB;
    }
    void setIncremental(bool on) { incremental = on ? 1 : 0; }

    // Unit propagation of the assumptions in turn, each on a level of its own, over the clauses
    // stored so far, learnt ones included; the solver is back on level 0 afterwards, with the
    // saved phases of the assigned variables kept as 'saving' says (the meaning of phase-saving).
    // 'implied' receives the literals assigned above level 0 in their order, the assumptions among
    // them, up to a conflict. False on a conflict or an assumption false on level 0 (or a refuted
    // formula), which leaves 'implied' as far as it went.
    bool propagateUnder(const vec<Lit>& assumps, vec<Lit>& implied, int saving);

    std::vector<std::string> given;  // the options set by name, which a configuration leaves be
};

// Sets the parameter that the option 'name' feeds, on this solver only, from the option's text
// value, checked as the command line checks it. False with a message in 'error' otherwise.
bool setInstanceOption(EmbeddedSolver& s, const std::string& name, const std::string& value, std::string& error);

}  // namespace Trevium

#endif
