/*
 * Expands the counter lists into one constant table, core counters first, whose function pointers
 * read a counter from any solver's statistics.
 */
#include "core/SolverStatistics.h"

using namespace Trevium;

#define TREVIUM_STAT_ENTRY(type, field, name, description) \
    {name, description, false, [](const SolverOptions&) { return true; }, [](const SolverStatistics& s) { return (int64_t)s.field; }},
// 'on' is pasted after 'o.', so it must begin with an option field: 'threads > 1' becomes
// 'o.threads > 1'.
#define TREVIUM_TECHNIQUE_STAT_ENTRY(on, type, field, name, description)                       \
    {name, description, true, [](const SolverOptions& o) { return (bool)(o.on); },                \
     [](const SolverStatistics& s) { return (int64_t)s.field; }},

const StatisticInfo Trevium::statistic_table[] = {TREVIUM_CORE_STATISTICS(TREVIUM_STAT_ENTRY)
                                                      TREVIUM_TECHNIQUE_STATISTICS(TREVIUM_TECHNIQUE_STAT_ENTRY)};
// Computed here because the header declares the array without a bound, so sizeof fails elsewhere.
const int Trevium::statistic_count = sizeof(statistic_table) / sizeof(statistic_table[0]);

const StatisticInfo* Trevium::findStatistic(const std::string& name) {
    for (const StatisticInfo& s : statistic_table)
        if (name == s.name) return &s;
    return nullptr;
}
