#pragma once

#include "chart/chart_lines.h"
#include "chart/day_series.h"
#include "collect/chips_files.h"

#include <vector>

// The chips of each day of series, as the chart and the series take them;
// none at all when the files hold none of the code.
std::vector<chart::DayChips> dayChipsOf(const chart::DaySeries& series, const collect::CodeChips& found);
