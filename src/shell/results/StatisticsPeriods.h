// The statistics periods the user can choose from: how far back, in days, the results view
// and the reports sum a user's results (0: every result ever kept).
#pragma once

#include <array>
#include <optional>

namespace pv {

inline constexpr std::array<int, 5> kStatisticsPeriodDays = {0, 2, 7, 14, 30};

/// The days of period entry index (0..4, in the menu's order); none for any other index.
std::optional<int> StatisticsPeriodDays(int index);

} // namespace pv
