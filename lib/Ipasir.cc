/*
 * Puts the C functions on top of the C++ solver, with a CSolver behind each opaque pointer.
 * Literals collect in its clause until a zero adds them, and assumptions collect until the next
 * solve uses them up. The state left by that solve decides whether ipasir_val and ipasir_failed
 * can answer; adding or assuming resets it to 0.
 */
#include "trevium/ipasir.h"

#include "lib/CSolver.h"

using Trevium::CSolver;

extern "C" {

const char* ipasir_signature(void) {
    // Static, so the returned pointer stays valid after the call.
    static const std::string signature = std::string("trevium ") + trevium::Solver::version();
    return signature.c_str();
}

void* ipasir_init(void) { return new (std::nothrow) CSolver(); }

void ipasir_release(void* solver) { delete CSolver::of(solver); }

void ipasir_add(void* solver, int lit_or_zero) {
    CSolver* c = CSolver::of(solver);
    c->state = 0;
    if (lit_or_zero != 0) {
        c->guard([&] { c->clause.push_back(lit_or_zero); });
        return;
    }
    c->guard([&] { c->solver.addClause(c->clause); });
    // Also runs after addClause threw, so the next clause starts empty.
    c->clause.clear();
}

void ipasir_assume(void* solver, int lit) {
    CSolver* c = CSolver::of(solver);
    c->state = 0;
    c->guard([&] { c->assumptions.push_back(lit); });
}

int ipasir_solve(void* solver) {
    CSolver* c = CSolver::of(solver);
    trevium::Result r = trevium::Result::Unknown;
    if (!c->broken) c->guard([&] { r = c->solver.solveLimited(c->assumptions); });
    c->assumptions.clear();
    c->state = c->broken ? 0 : (int)r;
    return c->state;
}

int ipasir_val(void* solver, int lit) {
    CSolver* c = CSolver::of(solver);
    // Out of range there is no literal to answer with (and -INT_MIN is no int).
    if (c->state != 10 || lit == 0 || lit < -trevium::maxVar || lit > trevium::maxVar) return 0;
    // With variable 3 false in the model, both 3 and -3 give -3.
    return c->solver.modelValue(lit) == trevium::Value::True ? lit : -lit;
}

int ipasir_failed(void* solver, int lit) {
    CSolver* c = CSolver::of(solver);
    return c->state == 20 && c->solver.failed(lit) ? 1 : 0;
}

void ipasir_set_terminate(void* solver, void* data, int (*terminate)(void* data)) {
    CSolver* c = CSolver::of(solver);
    // A lambda around a null pointer would still count as a set callback.
    if (terminate == nullptr)
        c->solver.setTerminate(nullptr);
    else
        c->solver.setTerminate([data, terminate] { return terminate(data) != 0; });
}

void ipasir_set_learn(void* solver, void* data, int max_length, void (*learn)(void* data, int* clause)) {
    CSolver* c = CSolver::of(solver);
    if (learn == nullptr) {
        c->solver.setLearn(0, nullptr);
        return;
    }
    c->solver.setLearn(max_length, [c, data, learn](const std::vector<int>& clause) {
        // The next learnt clause overwrites this buffer; {1, -2} arrives as 1, -2, 0.
        c->learnt.assign(clause.begin(), clause.end());
        c->learnt.push_back(0);
        learn(data, c->learnt.data());
    });
}

}  // extern "C"
