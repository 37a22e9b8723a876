// Prints every option of the program as its table declares it, one per line in registration
// order, tab-separated: name, group, kind, default, low, low included, high, high included,
// added (1 for options beyond the preprocessor's, the core's and the program's first ones), help.
// With --statistics, every counter instead: name, technique (1 for a technique's), description,
// and 1 when the configuration best switches its technique on.
// The tests and the documentation checks read their lists from here.
#include <cstdio>
#include <cstring>

#include "app/ProgramOptions.h"
#include "core/SolverStatistics.h"

using namespace Trevium;

namespace {

void text(const char* s) {
    for (; s != nullptr && *s; s++) {
        if (*s == '\n')
            fputs("\\n", stdout);
        else if (*s == '\t')
            fputs("\\t", stdout);
        else
            putchar(*s);
    }
}

template <class T>
void value(T v) { printf("%.17g", (double)v); }
void value(const char* v) { text(v); }

}  // namespace

#define TREVIUM_PRINT_ENTRY(added)                                                         \
    [](const char* group, const char* kind, auto def, double lo, bool loi, double hi, bool hii, \
       const char* name, const char* help) {                                               \
        printf("%s\t%s\t%s\t", name, group, kind);                                         \
        value(def);                                                                        \
        printf("\t%.17g\t%d\t%.17g\t%d\t%d\t", lo, loi, hi, hii, added);                    \
        text(help);                                                                        \
        putchar('\n');                                                                     \
    }
#define TREVIUM_PRINT(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) \
    TREVIUM_PRINT_ENTRY(0)(group, #kind, (type)(def), (double)(lo), loi, (double)(hi), hii, name, help);
#define TREVIUM_PRINT_ADDED(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) \
    TREVIUM_PRINT_ENTRY(1)(group, #kind, (type)(def), (double)(lo), loi, (double)(hi), hii, name, help);

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--statistics") == 0) {
        SolverOptions best;
        best.applyConfig("best");
        for (int i = 0; i < statistic_count; i++)
            printf("%s\t%d\t%s\t%d\n", statistic_table[i].name, statistic_table[i].technique, statistic_table[i].description,
                   statistic_table[i].technique && statistic_table[i].on(best));
        return 0;
    }
    TREVIUM_SIMP_OPTIONS(TREVIUM_PRINT)
    TREVIUM_CORE_OPTIONS(TREVIUM_PRINT)
    TREVIUM_PROGRAM_OPTIONS(TREVIUM_PRINT)
    TREVIUM_ADDED_OPTIONS(TREVIUM_PRINT_ADDED)
    TREVIUM_PROGRAM_ADDED_OPTIONS(TREVIUM_PRINT_ADDED)
    return 0;
}
