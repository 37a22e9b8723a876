#include "core/SolverOptions.h"

#include <cstring>

using namespace Trevium;

namespace {

template <class T>
void assign(T& field, double v) { field = (T)v; }
void assign(const char*&, double) {}  // a string is not set from a number

template <class T>
double number(T field) { return (double)field; }
double number(const char*) { return 0; }

template <class T>
constexpr double numeric(T v) { return (double)v; }
constexpr double numeric(const char*) { return 0; }

// Which list an entry comes from.
#define TREVIUM_BASE_ENTRY(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) \
    {group, OptionKind::kind, name, help, (double)(lo), (double)(hi), loi, hii, false, numeric(def),  \
     [](SolverOptions& o, double v) { assign(o.field, v); }, [](const SolverOptions& o) { return number(o.field); }},
#define TREVIUM_ADDED_ENTRY(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) \
    {group, OptionKind::kind, name, help, (double)(lo), (double)(hi), loi, hii, true, numeric(def),   \
     [](SolverOptions& o, double v) { assign(o.field, v); }, [](const SolverOptions& o) { return number(o.field); }},

}  // namespace

const OptionInfo Trevium::option_table[option_count] = {
    TREVIUM_SIMP_OPTIONS(TREVIUM_BASE_ENTRY) TREVIUM_CORE_OPTIONS(TREVIUM_BASE_ENTRY) TREVIUM_ADDED_OPTIONS(TREVIUM_ADDED_ENTRY)};

const OptionInfo* Trevium::findOption(const std::string& name) {
    for (const OptionInfo& o : option_table)
        if (name == o.name) return &o;
    return nullptr;
}

bool SolverOptions::proofOn() const { return certified || binaryProof || strcmp(certifiedFile, "NULL") != 0; }

// A named file turns the proof on by itself.
const char* SolverOptions::proofFile() const { return strcmp(certifiedFile, "NULL") == 0 ? nullptr : certifiedFile; }

// Only the options whose value differs between the configurations are set: the others may have
// moved since, as the search moves the decay factors.
bool SolverOptions::applyConfig(const char* name) {
    bool best;
    if (strcmp(name, "default") == 0)
        best = false;
    else if (strcmp(name, "best") == 0)
        best = true;
    else
        return false;
#define TREVIUM_PRESET(group, kind, type, field, name, def, bestv, ...) \
    if (!optionsGiven[option_##field] && numeric(def) != numeric(bestv)) field = best ? (type)(bestv) : (type)(def);
    TREVIUM_SOLVER_OPTIONS(TREVIUM_PRESET)
#undef TREVIUM_PRESET
    return true;
}
