#include <cstring>

#include "core/Solver.h"

using namespace Trevium;

// The search techniques beyond the default search, their options, and the configurations that
// switch them on together. Every technique is off by default, so the default search stays as it
// is; `best` switches on every one of them.

// These register after the rest of the core's options (init_priority 201), before the driver's.
#define TREVIUM_SEARCH_OPT __attribute__((init_priority(202)))

static const char* _cs = "CORE -- SEARCH";

static BoolOption opt_modes TREVIUM_SEARCH_OPT(_cs, "modes", "Alternate focused and stable search modes", false);
static IntOption opt_mode_init TREVIUM_SEARCH_OPT(_cs, "mode-init", "Conflicts of the first search mode", 1000,
                                                IntRange(1, INT32_MAX));
static DoubleOption opt_mode_grow TREVIUM_SEARCH_OPT(_cs, "mode-grow", "Growth of the search modes' length per pair of modes", 2,
                                                   DoubleRange(1, true, 1000, true));
static IntOption opt_luby_base TREVIUM_SEARCH_OPT(_cs, "luby-base", "Conflicts per unit of the stable mode's restart sequence", 1024,
                                                IntRange(1, INT32_MAX));
static DoubleOption opt_stable_decay TREVIUM_SEARCH_OPT(_cs, "stable-var-decay", "The variable activity decay factor in stable mode",
                                                      0.975, DoubleRange(0, false, 1, false));
static BoolOption opt_target TREVIUM_SEARCH_OPT(_cs, "target-phase", "Decide by target phases in stable mode", false);
static BoolOption opt_rephase TREVIUM_SEARCH_OPT(_cs, "rephase", "Reset the saved phases on a growing schedule", false);
static IntOption opt_rephase_int TREVIUM_SEARCH_OPT(_cs, "rephase-int", "Conflicts before the first rephase; the interval grows by it",
                                                  1000, IntRange(1, INT32_MAX));
static BoolOption opt_walk TREVIUM_SEARCH_OPT(_cs, "walk", "Local search for phases when rephasing", false);
static IntOption opt_walk_effort TREVIUM_SEARCH_OPT(_cs, "walk-effort", "Local search work per thousand propagations", 5000,
                                                  IntRange(0, INT32_MAX));
static BoolOption opt_tiers TREVIUM_SEARCH_OPT(_cs, "tiers", "Three tiers of learnt clauses", false);
static IntOption opt_tier1 TREVIUM_SEARCH_OPT(_cs, "tier1-lbd", "Learnt clauses of at most this LBD are kept", 2, IntRange(0, INT32_MAX));
static IntOption opt_tier2 TREVIUM_SEARCH_OPT(_cs, "tier2-lbd", "Learnt clauses of at most this LBD are kept while used", 6,
                                            IntRange(0, INT32_MAX));
static BoolOption opt_vivify TREVIUM_SEARCH_OPT(_cs, "vivify", "Vivify learnt clauses of the upper tiers", false);
static IntOption opt_vivify_effort TREVIUM_SEARCH_OPT(_cs, "vivify-effort", "Vivification propagations per thousand of the search", 10,
                                                    IntRange(0, INT32_MAX));

void Solver::initTechniques() {
    modes = opt_modes;
    modeInit = opt_mode_init;
    modeGrow = opt_mode_grow;
    lubyBase = opt_luby_base;
    stableVarDecay = opt_stable_decay;
    targetPhases = opt_target;
    rephasing = opt_rephase;
    rephaseInt = opt_rephase_int;
    walk = opt_walk;
    walkEffort = opt_walk_effort;
    tiers = opt_tiers;
    tier1Lbd = opt_tier1;
    tier2Lbd = opt_tier2;
    vivification = opt_vivify;
    vivifyEffort = opt_vivify_effort;

    modeSwitches = stableRestarts = rephases = walks = walkFlips = walkModels = vivified = vivifyStrengthened = vivifyProps = 0;
    stable = false;
    modeSwitchAt = 0;
    modeLength = 0;
    focusedVarDecay = var_decay;
    lubyIndex = 1;
    lubyLimit = 0;
    targetAssigned = bestAssigned = 0;
    rephaseAt = 0;
    rephaseCount = 0;
    walkSeed = 0x9e3779b97f4a7c15ULL;
    walkPropsMark = 0;
    vivifyAt = 0;
    vivifyPropsMark = 0;
    vivifyNext = 0;
}

// The schedules start with the first solving call that has the technique on, so that fields set
// after construction take effect.
void Solver::startTechniques() {
    // Each interval at least one conflict: a schedule that is always due would restart forever.
    if (modeInit < 1) modeInit = 1;
    if (modeGrow < 1) modeGrow = 1;
    if (lubyBase < 1) lubyBase = 1;
    if (rephaseInt < 1) rephaseInt = 1;
    if (modes && modeSwitchAt == 0) {
        modeLength = modeInit;
        modeSwitchAt = conflicts + (uint64_t)modeInit;
    }
    if (rephasing && rephaseAt == 0) rephaseAt = conflicts + (uint64_t)rephaseInt;
    if (vivification && vivifyAt == 0) vivifyAt = conflicts + (uint64_t)(firstReduceDB > 10 ? firstReduceDB : 10);
}

//=================================================================================================
// Configurations.

namespace {

// One switch per technique: its option's name and the field it sets.
struct Technique {
    const char* option;
    bool Solver::*field;
};

const Technique techniques[] = {
    {"modes", &Solver::modes},       {"target-phase", &Solver::targetPhases}, {"rephase", &Solver::rephasing},
    {"walk", &Solver::walk},         {"tiers", &Solver::tiers},               {"vivify", &Solver::vivification},
};

}  // namespace

const char* Solver::configNames() { return "default, best"; }

bool Solver::applyConfig(const char* name, bool (*keep)(const char*, void*), void* ctx) {
    bool on;
    if (strcmp(name, "default") == 0)
        on = false;
    else if (strcmp(name, "best") == 0)
        on = true;
    else
        return false;
    for (const Technique& t : techniques)
        if (keep == nullptr || !keep(t.option, ctx)) this->*t.field = on;
    return true;
}
