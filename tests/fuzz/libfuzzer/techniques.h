// The techniques beyond the default search, switched on or off for the solvers a harness makes.
#ifndef Trevium_fuzz_techniques_h
#define Trevium_fuzz_techniques_h

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/SolverOptions.h"

namespace Trevium {

// Bits 0-10 each switch one technique; bit 11 gives them short intervals, so that they act on
// the tiny formulas fuzzing makes. As option names and values, for any of the interfaces.
inline std::vector<std::pair<const char*, double>> techniqueSettings(int mask)
{
    static const char* const names[] = {"modes", "target-phase", "rephase", "walk", "tiers", "vivify",
                                        "xor",   "equiv",        "probe",   "gates", "inprocess"};
    std::vector<std::pair<const char*, double>> out;
    for (int i = 0; i < 11; i++) out.emplace_back(names[i], mask >> i & 1);
    const bool quick = (mask >> 11 & 1) != 0;
    out.emplace_back("mode-init", quick ? 2 : 1000);
    out.emplace_back("rephase-int", quick ? 2 : 1000);
    out.emplace_back("inprocess-int", quick ? 2 : 5000);
    out.emplace_back("luby-base", quick ? 1 : 1024);
    return out;
}

// The options of a solver made with the techniques of 'mask'.
inline SolverOptions techniqueOptions(int mask)
{
    SolverOptions o;
    for (const auto& [name, value] : techniqueSettings(mask)) findOption(name)->set(o, value);
    return o;
}

// For harnesses whose bytes are all input: the mask follows from a hash of them, so that a
// finding replays with the same techniques.
inline int techniquesOf(const uint8_t* data, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; i++) h = (h ^ data[i]) * 16777619u;
    return (int)(h >> 8 & 0xfff);
}

}  // namespace Trevium

#endif
