#pragma once

#include "chart/chart_lines.h"
#include "chart/chart_settings.h"
#include "chart/day_series.h"

#include <optional>
#include <string_view>
#include <vector>

namespace chart {

// The bars a chart or a series shows (Period, with the settings): a day
// each (日K), a week from Monday to Sunday (週K), or a calendar month (月K).
std::optional<Period> periodNamed(std::string_view name);  // "day", "week", "month"

// The days gathered into bars of the period, each dated by its last trading
// day: the first open, highest high, lowest low and last close of its days
// that have a close, and the volume of all its days (a day without a close
// adds its volume only; a bar without one has no prices). Prices adjusted
// before are summed as adjusted. Days as they are for Period::Day.
DaySeries periodBars(const DaySeries& days, Period period);

// The chips of the same bars, from chips by day: the investors' nets summed,
// the balances and ratios of the bar's last day that has them. Empty for
// empty chips.
std::vector<DayChips> periodChips(const DaySeries& days, const std::vector<DayChips>& chips, Period period);

}  // namespace chart
