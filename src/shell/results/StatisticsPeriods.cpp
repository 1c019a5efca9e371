#include "shell/results/StatisticsPeriods.h"

namespace pv {

std::optional<int> StatisticsPeriodDays(int index)
{
    if (index < 0 || index >= static_cast<int>(kStatisticsPeriodDays.size()))
        return std::nullopt;
    return kStatisticsPeriodDays[static_cast<std::size_t>(index)];
}

} // namespace pv
