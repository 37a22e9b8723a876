// The solver class: clauses, assumptions, the model and the failed assumptions.
#include <cstdio>

#include <trevium/trevium.hpp>

int main() {
    trevium::Solver s;
    // The clauses say x1 or x2, and that each of them implies x3, so x3 is true in every model.
    s.addClause(1, 2);
    s.addClause(-1, 3);
    s.addClause(-2, 3);

    if (s.solve()) std::printf("satisfiable, x3 is %s\n", s.modelValue(3) == trevium::Value::True ? "true" : "false");

    // Assuming -3 forces -1 and -2, which falsifies the first clause; the conflict is the single
    // literal 3.
    if (!s.solve({-3})) {
        std::printf("unsatisfiable under -3, conflict:");
        for (int lit : s.conflict()) std::printf(" %d", lit);
        std::printf("\n");
    }

    s.setConflictLimit(1000);
    trevium::Result r = s.solveLimited({1});
    std::printf("limited call: %d, %llu conflicts so far\n", (int)r, (unsigned long long)s.statistics().conflicts);
    return 0;
}
