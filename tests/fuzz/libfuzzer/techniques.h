// The techniques beyond the default search, switched on or off for the solvers a harness makes
// next. Their options are process-wide and read when a solver is made.
#ifndef Trevium_fuzz_techniques_h
#define Trevium_fuzz_techniques_h

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utils/Options.h"

namespace Trevium {

// Bits 0-10 each switch one technique; bit 11 gives them short intervals, so that they act on
// the tiny formulas fuzzing makes.
inline void setTechniques(int mask)
{
    static const char* const names[] = {"modes", "target-phase", "rephase", "walk", "tiers", "vivify",
                                        "xor",   "equiv",        "probe",   "gates", "inprocess"};
    static std::vector<std::string> args;
    args.assign(1, "fuzz");
    for (int i = 0; i < 11; i++) args.push_back(std::string(mask >> i & 1 ? "-" : "-no-") + names[i]);
    const bool quick = (mask >> 11 & 1) != 0;
    args.push_back(quick ? "-mode-init=2" : "-mode-init=1000");
    args.push_back(quick ? "-rephase-int=2" : "-rephase-int=1000");
    args.push_back(quick ? "-inprocess-int=2" : "-inprocess-int=5000");
    args.push_back(quick ? "-luby-base=1" : "-luby-base=1024");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = (int)args.size();
    parseOptions(argc, argv.data(), true);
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
