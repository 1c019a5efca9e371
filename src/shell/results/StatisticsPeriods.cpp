/*
 * Maps a statistics period entry's index to its day count, checking the index against the day
 * table, and finds the first entry whose days equal a given count.
 */
#include "shell/results/StatisticsPeriods.h"

namespace pv {

std::optional<int> StatisticsPeriodDays(int index)
{
    if (index < 0 || index >= static_cast<int>(kStatisticsPeriodDays.size()))
        return std::nullopt;
    return kStatisticsPeriodDays[static_cast<std::size_t>(index)];
}

std::optional<int> StatisticsPeriodIndexOf(int days)
{
    for (std::size_t i = 0; i < kStatisticsPeriods.size(); ++i) {
        if (kStatisticsPeriods[i].Days == days)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

} // namespace pv
