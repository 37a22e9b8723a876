#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lib/InstanceOptions.h"
#include "utils/Error.h"

using namespace Trevium;

// The options a library caller may set per solver: every entry of the option table, with the
// ranges of the command line, except proof output to standard output (a library prints nothing).
// The proof's two options open the trace at once; "verb" is the solver's verbosity.
namespace {

enum Kind { Bool, Int, Double };

Kind kindOf(OptionKind k) {
    switch (k) {
        case OptionKind::Bool: return Bool;
        case OptionKind::Double: return Double;
        default: return Int;
    }
}

bool parseBool(const char* text, double& out) {
    static const char* const yes[] = {"1", "true", "on", "yes"};
    static const char* const no[] = {"0", "false", "off", "no"};
    for (const char* w : yes)
        if (strcasecmp(text, w) == 0) return out = 1, true;
    for (const char* w : no)
        if (strcasecmp(text, w) == 0) return out = 0, true;
    return false;
}

// The whole text must be the number.
bool parseNumber(const char* text, Kind kind, double& out) {
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    if (kind == Int) {
        long long v = strtoll(text, &end, 10);
        if (*end != '\0') return false;
        out = errno == ERANGE ? (v < 0 ? -HUGE_VAL : HUGE_VAL) : (double)v;
        return true;
    }
    out = strtod(text, &end);
    return *end == '\0' && !std::isnan(out);
}

}  // namespace

// The proof: a file for the trace of the next solving call, text unless certified-binary is on.
// Both are set before the first clause, whose simplification may already be part of the trace.
static bool setProofOption(SimpSolver& s, const std::string& name, const std::string& value, std::string& error) {
    if (s.nVars() > 0 || s.nClauses() > 0 || !s.okay()) {
        error = "option \"" + name + "\" set after the first clause";
        return false;
    }
    if (name == "certified-binary") {
        double on = 0;
        if (!parseBool(value.c_str(), on)) {
            error = "value <" + value + "> is not a switch for option \"" + name + "\"";
            return false;
        }
        s.binaryProof = on != 0;
        s.optionsGiven[option_binaryProof] = true;
        return true;
    }
    if (s.certifiedOutput != NULL) {
        error = "option \"" + name + "\" set twice";
        return false;
    }
    // Not standard output: a library prints nothing.
    if (value.empty() || value == "NULL") {
        error = "option \"" + name + "\" needs a file name";
        return false;
    }
    try {
        s.openProof(value.c_str());
    } catch (Error& e) {
        error = e.what();
        return false;
    }
    s.certifiedUNSAT = true;
    return true;
}

bool Trevium::setInstanceOption(SimpSolver& s, const std::string& name, const std::string& value,
                                std::string& error) {
    if (name == "certified-output" || name == "certified-binary") return setProofOption(s, name, value, error);
    if (name == "config") {
        if (s.applyConfig(value.c_str())) return true;
        error = "unknown configuration \"" + value + "\" (known: " + SolverOptions::configNames() + ")";
        return false;
    }
    // Below 0, the library's default, prints nothing at all.
    bool              verb = name == "verb";
    const OptionInfo* opt = verb ? nullptr : findOption(name);
    if ((opt == nullptr && !verb) || (opt != nullptr && opt->kind == OptionKind::String) || name == "certified") {
        error = "unknown option \"" + name + "\"";
        return false;
    }
    Kind   kind = verb ? Int : kindOf(opt->kind);
    double lo = verb ? -1 : opt->low, hi = verb ? (TREVIUM_TRACING ? 4 : 2) : opt->high;
    bool   lo_incl = verb || opt->low_included, hi_incl = verb || opt->high_included;
    double v = 0;
    bool   parsed = kind == Bool ? parseBool(value.c_str(), v) : parseNumber(value.c_str(), kind, v);
    if (!parsed) {
        error = "value <" + value + "> is not a " + (kind == Bool ? "switch" : "number") + " for option \"" + name + "\"";
        return false;
    }
    if (v > hi || (v == hi && !hi_incl)) {
        error = "value <" + value + "> is too large for option \"" + name + "\"";
        return false;
    }
    if (v < lo || (v == lo && !lo_incl)) {
        error = "value <" + value + "> is too small for option \"" + name + "\"";
        return false;
    }
    if (verb) {
        s.verbosity = (int)v;
        return true;
    }
    opt->set(s, v);
    s.optionsGiven[opt - option_table] = true;
    return true;
}
