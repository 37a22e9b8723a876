#ifndef Trevium_SolverStatistics_h
#define Trevium_SolverStatistics_h

#include <cstdint>
#include <string>

#include "core/SolverOptions.h"
#include "core/StatTable.h"

namespace Trevium {

// The counters of one solver, each zero at construction.
struct SolverStatistics {
#define TREVIUM_STAT_FIELD(type, field, ...) type field = 0;
#define TREVIUM_TECHNIQUE_STAT_FIELD(on, type, field, ...) type field = 0;
    TREVIUM_CORE_STATISTICS(TREVIUM_STAT_FIELD)
    TREVIUM_TECHNIQUE_STATISTICS(TREVIUM_TECHNIQUE_STAT_FIELD)
#undef TREVIUM_STAT_FIELD
#undef TREVIUM_TECHNIQUE_STAT_FIELD
};

// What the table says of one counter.
struct StatisticInfo {
    const char* name;
    const char* description;
    bool        technique;                      // printed in the report when its technique is on
    bool (*on)(const SolverOptions&);           // whether its technique is on
    int64_t (*get)(const SolverStatistics&);
};

extern const StatisticInfo statistic_table[];
extern const int           statistic_count;

// The entry named 'name', or null.
const StatisticInfo* findStatistic(const std::string& name);

}  // namespace Trevium

#endif
