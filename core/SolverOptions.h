#ifndef Trevium_SolverOptions_h
#define Trevium_SolverOptions_h

#include <bitset>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/OptionTable.h"

namespace Trevium {

enum class OptionKind { Bool, Int, Int64, Double, String };

// One number per option, in table order.
enum OptionId {
#define TREVIUM_OPTION_ID(group, kind, type, field, ...) option_##field,
    TREVIUM_SOLVER_OPTIONS(TREVIUM_OPTION_ID)
#undef TREVIUM_OPTION_ID
    option_count
};

// The values of one solver's options: each solver has its own, the program fills one from its
// command line. A configuration is a preset of these values; options given by name (on the
// command line, or through the library) are left alone by it, whatever the order.
struct SolverOptions {
#define TREVIUM_OPTION_FIELD(group, kind, type, field, name, def, ...) type field = def;
    TREVIUM_SOLVER_OPTIONS(TREVIUM_OPTION_FIELD)
#undef TREVIUM_OPTION_FIELD

    std::bitset<option_count> optionsGiven;

    // "default" or "best" for every option not given by name; false for an unknown name.
    bool applyConfig(const char* name);
    // Whether a solver made with these options writes a proof: -certified, -certified-binary or a
    // file named by -certified-output, so that no proof request goes unanswered.
    bool proofOn() const;
    // The file a solver made with these options writes its proof to; null for none and for
    // standard output (-certified alone).
    const char* proofFile() const;
    static const char* configNames() { return "default, best"; }
};

// What the table says of one option, for the parsers and the listings.
struct OptionInfo {
    const char* group;
    OptionKind  kind;
    const char* name;
    const char* help;
    double      low, high;
    bool        low_included, high_included;
    bool        added;  // beyond the preprocessor's and the core's own options
    double      def;    // the numeric default (0 for a string)
    void (*set)(SolverOptions&, double);
    double (*get)(const SolverOptions&);
};

extern const OptionInfo option_table[option_count];

// The entry named 'name', or null.
const OptionInfo* findOption(const std::string& name);

}  // namespace Trevium

#endif
