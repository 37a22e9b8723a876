// Solves a small formula through the installed C++ header.
#include <cstdio>

#include <trevium/trevium.hpp>

int main() {
    trevium::Solver s;
    s.addClause(1, 2);
    s.addClause(-1);
    bool sat = s.solve();
    std::printf("trevium %s: %s, x2 = %d\n", trevium::Solver::version(), sat ? "sat" : "unsat", (int)s.modelValue(2));
    return sat && s.modelValue(2) == trevium::Value::True ? 0 : 1;
}
