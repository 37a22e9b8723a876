#ifndef Trevium_CSolver_h
#define Trevium_CSolver_h

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "trevium/trevium.hpp"

namespace Trevium {

// What the C interfaces hand out as their opaque solver pointer.
struct CSolver {
    trevium::Solver  solver;
    std::vector<int> clause;       // the clause ipasir_add is building
    std::vector<int> assumptions;  // for the next ipasir_solve
    std::vector<int> learnt;       // the zero-terminated copy a learn callback receives
    std::string      error;        // message of the last failed call
    // Invalid input or exhausted memory leaves the formula incomplete: every later solving
    // call answers 0 instead of an answer about another formula.
    bool broken = false;
    int  state = 0;  // 0 input, 10 satisfiable, 20 unsatisfiable after the last call

    static CSolver* of(void* p) { return static_cast<CSolver*>(p); }

    // Runs f, turning an exception into a broken solver; false when f threw.
    template<class F>
    bool guard(F f) {
        try {
            f();
            return true;
        } catch (std::logic_error& e) {  // an invalid argument or a refused call
            error = e.what();
        } catch (std::bad_alloc&) {
            error = "ERROR! out of memory.";
        }
        broken = true;
        return false;
    }
};

}  // namespace Trevium

#endif
