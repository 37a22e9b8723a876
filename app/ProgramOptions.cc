/*
 * Builds one option object per table entry and, after parsing, copies the values that were given
 * into a ProgramOptions. The constructor and read expand the same five tables in the same order.
 * Position in options is all that ties an entry to its object, so a table moved in one of them
 * must move in the other. Fields whose option was not given are left untouched until applyConfig
 * runs at the end.
 */
#include "app/ProgramOptions.h"

#include <cmath>

using namespace Trevium;

// One option object per kind of entry.
#define TREVIUM_MAKE_Bool(g, n, h, def, lo, loi, hi, hii) new BoolOption(g, n, h, def)
// The inclusive flags loi and hii are dropped here and for Int64; only DoubleRange takes them.
#define TREVIUM_MAKE_Int(g, n, h, def, lo, loi, hi, hii) new IntOption(g, n, h, def, IntRange(lo, hi))
#define TREVIUM_MAKE_Int64(g, n, h, def, lo, loi, hi, hii) new Int64Option(g, n, h, def, Int64Range(lo, hi))
#define TREVIUM_MAKE_Double(g, n, h, def, lo, loi, hi, hii) new DoubleOption(g, n, h, def, DoubleRange(lo, loi, hi, hii))
#define TREVIUM_MAKE_String(g, n, h, def, lo, loi, hi, hii) new StringOption(g, n, h, def)

// The downcast is unchecked: it holds only because TREVIUM_MAKE built the object from the same
// kind column.
#define TREVIUM_VALUE_Bool(o) (bool)*static_cast<BoolOption*>(o)
#define TREVIUM_VALUE_Int(o) (int32_t)*static_cast<IntOption*>(o)
#define TREVIUM_VALUE_Int64(o) (int64_t)*static_cast<Int64Option*>(o)
#define TREVIUM_VALUE_Double(o) (double)*static_cast<DoubleOption*>(o)
#define TREVIUM_VALUE_String(o) (const char*)*static_cast<StringOption*>(o)

#define TREVIUM_MAKE(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) \
    options.emplace_back(TREVIUM_MAKE_##kind(group, name, help, def, lo, loi, hi, hii));
// Expands to two statements, the second acting on the option just appended, so nothing may be
// appended between them.
#define TREVIUM_MAKE_ADDED(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) \
    TREVIUM_MAKE(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) options.back()->markAdded();

CommandLineOptions::CommandLineOptions() {
    TREVIUM_SIMP_OPTIONS(TREVIUM_MAKE)
    TREVIUM_CORE_OPTIONS(TREVIUM_MAKE)
    TREVIUM_PROGRAM_OPTIONS(TREVIUM_MAKE)
    TREVIUM_ADDED_OPTIONS(TREVIUM_MAKE_ADDED)
    TREVIUM_PROGRAM_ADDED_OPTIONS(TREVIUM_MAKE_ADDED)
}

bool CommandLineOptions::read(ProgramOptions& out) const {
    size_t i = 0;
#define TREVIUM_READ(group, kind, type, field, ...)                                 \
    {                                                                              \
        Option* o = options[i++].get();                                            \
        if (o->wasGiven()) out.field = (type)(TREVIUM_VALUE_##kind(o));            \
    }
// Also records that the field was given, which has to happen before applyConfig is called on the
// solver options.
#define TREVIUM_READ_SOLVER(group, kind, type, field, ...)                          \
    {                                                                              \
        Option* o = options[i++].get();                                            \
        if (o->wasGiven()) {                                                       \
            out.solver.field = (type)(TREVIUM_VALUE_##kind(o));                    \
            out.solver.optionsGiven[option_##field] = true;                        \
        }                                                                          \
    }
    TREVIUM_SIMP_OPTIONS(TREVIUM_READ_SOLVER)
    TREVIUM_CORE_OPTIONS(TREVIUM_READ_SOLVER)
    TREVIUM_PROGRAM_OPTIONS(TREVIUM_READ)
    TREVIUM_ADDED_OPTIONS(TREVIUM_READ_SOLVER)
    TREVIUM_PROGRAM_ADDED_OPTIONS(TREVIUM_READ)
#undef TREVIUM_READ
#undef TREVIUM_READ_SOLVER
    return out.solver.applyConfig(out.config);
}
