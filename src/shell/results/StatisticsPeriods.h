// The statistics periods the user can choose from: how far back, in days, the results view
// and the reports sum a user's results (0: every result ever kept).
#pragma once

#include <array>
#include <optional>

namespace pv {

inline constexpr std::array<int, 5> kStatisticsPeriodDays = {0, 2, 7, 14, 30};

/// A period's entry of the Statistics period submenu.
struct StatisticsPeriodEntry
{
    const char* Id;   ///< the entry's command id
    const char* Text; ///< its built-in text
    int Days;
};

/// The submenu's entries, top to bottom.
inline constexpr std::array<StatisticsPeriodEntry, 5> kStatisticsPeriods = {{
    {"N1day1", "Last &day", kStatisticsPeriodDays[0]},
    {"N3days1", "Last &3 days", kStatisticsPeriodDays[1]},
    {"N1week1", "Last &week", kStatisticsPeriodDays[2]},
    {"N2weeks1", "Last &2 weeks", kStatisticsPeriodDays[3]},
    {"N1month1", "Last &month", kStatisticsPeriodDays[4]},
}};

/// The entry whose days are in force (the submenu's tick); none when no entry's are.
std::optional<int> StatisticsPeriodIndexOf(int days);

/// The days of period entry index (0..4, in the menu's order); none for any other index.
std::optional<int> StatisticsPeriodDays(int index);

} // namespace pv
