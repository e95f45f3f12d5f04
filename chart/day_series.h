#pragma once

#include "tables/table.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chart {

// One value per slot of a series; a day without one leaves a gap.
using SlotValues = std::vector<std::optional<double>>;

// One trading day of a security as the chart draws it; a price the day did
// not have stays empty and leaves a gap, never a 0.
struct Day {
    std::chrono::sys_days date;
    std::optional<double> open;
    std::optional<double> high;
    std::optional<double> low;
    std::optional<double> close;
    std::optional<double> change;
    std::string mark;  // code page 950
    std::optional<double> volume;  // 成交張數
};

// Every date the trade table holds for one code, in date order whatever
// the grid shows: one day per date (of two records for a date, as after an
// import done twice, the later one), and a count of what was left out.
struct DaySeries {
    std::string code;  // code page 950
    std::string name;
    std::vector<Day> days;
    int unreadableDates = 0;   // TradeDate texts that read as no date
    int duplicateDates = 0;    // records that a later one of the same date replaced
};

DaySeries daySeries(const tables::Table& trades, std::string_view code);

}  // namespace chart
