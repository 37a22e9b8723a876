/*
 * Plain C entry points that turn an opaque solver handle into a CSolver and forward to the C++
 * solver inside it. Calls that can fail return 0 or -1 and leave their own messages in the
 * handle's error string, which trevium_error exposes. Adding an XOR or reading a file also resets
 * the handle's state to 0 before its arguments are checked.
 */
#include "trevium/trevium.h"

#include "lib/CSolver.h"

using Trevium::CSolver;

extern "C" {

const char* trevium_version(void) { return trevium::Solver::version(); }

int trevium_set_option(void* solver, const char* name, const char* value) {
    CSolver* c = CSolver::of(solver);
    if (name == nullptr || value == nullptr) {
        c->error = "ERROR! option name or value missing.";
        return -1;
    }
    return c->solver.setOption(name, value, &c->error) ? 0 : -1;
}

void trevium_limit_conflicts(void* solver, int64_t conflicts) { CSolver::of(solver)->solver.setConflictLimit(conflicts); }

void trevium_limit_propagations(void* solver, int64_t propagations) {
    CSolver::of(solver)->solver.setPropagationLimit(propagations);
}

void trevium_limit_decisions(void* solver, int64_t decisions) { CSolver::of(solver)->solver.setDecisionLimit(decisions); }

int trevium_add_xor(void* solver, const int* literals, int count, int value) {
    CSolver* c = CSolver::of(solver);
    c->state = 0;
    // A null array is accepted with count 0, which passes on an empty constraint; a rejected array
    // also marks the handle broken.
    if (count < 0 || (count > 0 && literals == nullptr)) {
        c->error = "ERROR! invalid literal array for an XOR constraint.";
        c->broken = true;
        return -1;
    }
    return c->guard([&] { c->solver.addXor(std::vector<int>(literals, literals + count), value != 0); }) ? 0 : -1;
}

int64_t trevium_conflicts(void* solver) { return (int64_t)CSolver::of(solver)->solver.statistics().conflicts; }
int64_t trevium_decisions(void* solver) { return (int64_t)CSolver::of(solver)->solver.statistics().decisions; }
int64_t trevium_propagations(void* solver) { return (int64_t)CSolver::of(solver)->solver.statistics().propagations; }
int64_t trevium_statistic(void* solver, const char* name) {
    return name == nullptr ? -1 : CSolver::of(solver)->solver.statistic(name);
}

int trevium_read_dimacs(void* solver, const char* path) {
    CSolver* c = CSolver::of(solver);
    c->state = 0;
    bool read = false;
    if (path == nullptr) {
        c->error = "ERROR! no file name.";
        return -1;
    }
    // Two failures end in -1: guard reports false, or it succeeds while readDimacs leaves read
    // false.
    if (!c->guard([&] { read = c->solver.readDimacs(path, &c->error); })) return -1;
    return read ? 0 : -1;
}

// The pointer refers to the handle's own string, so a later change of the message can invalidate
// it.
const char* trevium_error(void* solver) { return CSolver::of(solver)->error.c_str(); }

}  // extern "C"
