#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lib/EmbeddedSolver.h"
#include "utils/Error.h"

using namespace Trevium;

// The options a library caller may set per solver: each writes the field its command-line option
// feeds, so two solvers of one process can differ. Ranges are those of the command line.
namespace {

enum Kind { Bool, Int, Double };

struct InstanceOption {
    const char* name;
    Kind        kind;
    double      lo, hi;
    bool        lo_incl, hi_incl;
    void (*apply)(EmbeddedSolver& s, double v);
};

const double imax = INT32_MAX;

#define FIELD(f) [](EmbeddedSolver& s, double v) { s.f = v; }
#define FIELD_AS(f, T) [](EmbeddedSolver& s, double v) { s.f = (T)v; }

const InstanceOption table[] = {
    // Below 0, the library's default, prints nothing at all.
    {"verb", Int, -1, 2, true, true, FIELD_AS(verbosity, int)},
    {"incremental", Bool, 0, 1, true, true, [](EmbeddedSolver& s, double v) { s.setIncremental(v != 0); }},
    {"K", Double, 0, 1, false, false, FIELD(K)},
    {"R", Double, 1, 5, false, false, FIELD(R)},
    {"szLBDQueue", Int, 10, imax, true, true, FIELD(sizeLBDQueue)},
    {"szTrailQueue", Int, 10, imax, true, true, FIELD(sizeTrailQueue)},
    {"firstReduceDB", Int, 0, imax, true, true, FIELD_AS(firstReduceDB, int)},
    {"incReduceDB", Int, 0, imax, true, true, FIELD_AS(incReduceDB, int)},
    {"specialIncReduceDB", Int, 0, imax, true, true, FIELD_AS(specialIncReduceDB, int)},
    {"minLBDFrozenClause", Int, 0, imax, true, true, FIELD_AS(lbLBDFrozenClause, unsigned)},
    {"minSizeMinimizingClause", Int, 3, imax, true, true, FIELD_AS(lbSizeMinimizingClause, int)},
    {"minLBDMinimizingClause", Int, 3, imax, true, true, FIELD_AS(lbLBDMinimizingClause, unsigned)},
    {"var-decay", Double, 0, 1, false, false, FIELD(var_decay)},
    {"cla-decay", Double, 0, 1, false, false, FIELD(clause_decay)},
    {"rnd-freq", Double, 0, 1, true, true, FIELD(random_var_freq)},
    {"rnd-seed", Double, 0, HUGE_VAL, false, false, FIELD(random_seed)},
    {"ccmin-mode", Int, 0, 2, true, true, FIELD_AS(ccmin_mode, int)},
    {"phase-saving", Int, 0, 2, true, true, FIELD_AS(phase_saving, int)},
    {"rnd-init", Bool, 0, 1, true, true, FIELD_AS(rnd_init_act, bool)},
    {"gc-frac", Double, 0, HUGE_VAL, false, false, FIELD(garbage_frac)},
    {"mdm", Int, 0, imax, true, true, FIELD_AS(mdm_rnds, int)},
    {"mdm-freq", Int, 1, imax, true, true, FIELD_AS(mdm_freq, int)},
    {"mdm-div", Int, 0, imax, true, true, FIELD_AS(mdm_div, int)},
    {"mdm-inc", Int, 0, imax, true, true, FIELD_AS(mdm_inc, int)},
    {"mcv", Bool, 0, 1, true, true, FIELD_AS(mcv_en, bool)},
    {"asymm", Bool, 0, 1, true, true, FIELD_AS(use_asymm, bool)},
    {"rcheck", Bool, 0, 1, true, true, FIELD_AS(use_rcheck, bool)},
    {"elim", Bool, 0, 1, true, true, FIELD_AS(use_elim, bool)},
    {"grow", Int, INT32_MIN, imax, true, true, FIELD_AS(grow, int)},
    {"cl-lim", Int, -1, imax, true, true, FIELD_AS(clause_lim, int)},
    {"sub-lim", Int, -1, imax, true, true, FIELD_AS(subsumption_lim, int)},
    {"simp-gc-frac", Double, 0, HUGE_VAL, false, false, FIELD(simp_garbage_frac)},
    {"modes", Bool, 0, 1, true, true, FIELD_AS(modes, bool)},
    {"mode-init", Int, 1, imax, true, true, FIELD_AS(modeInit, int)},
    {"mode-grow", Double, 1, 1000, true, true, FIELD(modeGrow)},
    {"luby-base", Int, 1, imax, true, true, FIELD_AS(lubyBase, int)},
    {"stable-var-decay", Double, 0, 1, false, false, FIELD(stableVarDecay)},
    {"target-phase", Bool, 0, 1, true, true, FIELD_AS(targetPhases, bool)},
    {"rephase", Bool, 0, 1, true, true, FIELD_AS(rephasing, bool)},
    {"rephase-int", Int, 1, imax, true, true, FIELD_AS(rephaseInt, int)},
    {"walk", Bool, 0, 1, true, true, FIELD_AS(walk, bool)},
    {"walk-effort", Int, 0, imax, true, true, FIELD_AS(walkEffort, int)},
    {"tiers", Bool, 0, 1, true, true, FIELD_AS(tiers, bool)},
    {"tier1-lbd", Int, 0, imax, true, true, FIELD_AS(tier1Lbd, int)},
    {"tier2-lbd", Int, 0, imax, true, true, FIELD_AS(tier2Lbd, int)},
    {"vivify", Bool, 0, 1, true, true, FIELD_AS(vivification, bool)},
    {"vivify-effort", Int, 0, imax, true, true, FIELD_AS(vivifyEffort, int)},
    {"xor", Bool, 0, 1, true, true, FIELD_AS(use_xor, bool)},
    {"xor-size", Int, 3, 6, true, true, FIELD_AS(xor_max_size, int)},
    {"equiv", Bool, 0, 1, true, true, FIELD_AS(use_equiv, bool)},
    {"probe", Bool, 0, 1, true, true, FIELD_AS(use_probe, bool)},
    {"probe-props", Int, 0, 9e18, true, true, FIELD_AS(probe_budget, int64_t)},
    {"probe-hbr", Bool, 0, 1, true, true, FIELD_AS(probe_hbr, bool)},
    {"gates", Bool, 0, 1, true, true, FIELD_AS(use_gates, bool)},
    {"subsume", Bool, 0, 1, true, true, FIELD_AS(use_subsume, bool)},
    {"subsume-effort", Int, 0, imax, true, true, FIELD_AS(subsume_effort, int)},
    {"subsume-size", Int, 2, imax, true, true, FIELD_AS(subsume_max_size, int)},
    {"inprocess", Bool, 0, 1, true, true, FIELD_AS(use_inprocess, bool)},
    {"lucky", Bool, 0, 1, true, true, FIELD_AS(use_lucky, bool)},
    {"inprocess-int", Int, 1, imax, true, true, FIELD_AS(inprocess_interval, int)},
};

#undef FIELD
#undef FIELD_AS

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

// A configuration switches the techniques on or off together, leaving be those this solver was
// given by name, before or after, as the command line does.
static bool givenByName(const char* option, void* ctx) {
    const std::vector<std::string>& given = *static_cast<const std::vector<std::string>*>(ctx);
    return std::find(given.begin(), given.end(), option) != given.end();
}

// The proof: a file for the trace of the next solving call, text unless certified-binary is on.
// Both are set before the first clause, whose simplification may already be part of the trace.
static bool setProofOption(EmbeddedSolver& s, const std::string& name, const std::string& value, std::string& error) {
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

bool Trevium::setInstanceOption(EmbeddedSolver& s, const std::string& name, const std::string& value,
                                std::string& error) {
    if (name == "certified-output" || name == "certified-binary") return setProofOption(s, name, value, error);
    if (name == "config") {
        if (s.applyConfig(value.c_str(), givenByName, &s.given)) return true;
        error = "unknown configuration \"" + value + "\" (known: " + Solver::configNames() + ")";
        return false;
    }
    const InstanceOption* opt = nullptr;
    for (const InstanceOption& o : table)
        if (name == o.name) opt = &o;
    if (opt == nullptr) {
        error = "unknown option \"" + name + "\"";
        return false;
    }
    double v = 0;
    bool   parsed = opt->kind == Bool ? parseBool(value.c_str(), v) : parseNumber(value.c_str(), opt->kind, v);
    if (!parsed) {
        error = "value <" + value + "> is not a " + (opt->kind == Bool ? "switch" : "number") + " for option \"" + name + "\"";
        return false;
    }
    if (v > opt->hi || (v == opt->hi && !opt->hi_incl)) {
        error = "value <" + value + "> is too large for option \"" + name + "\"";
        return false;
    }
    if (v < opt->lo || (v == opt->lo && !opt->lo_incl)) {
        error = "value <" + value + "> is too small for option \"" + name + "\"";
        return false;
    }
    opt->apply(s, v);
    s.resetDerivedParameters();
    s.given.push_back(name);
    return true;
}
