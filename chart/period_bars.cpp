/*
 * Rolls days and their chips up into weekly or monthly bars, or passes them through for Day.
 * forEachBar splits the date-ordered days into runs that share a bar start. The same run
 * boundaries drive barOf for prices and chipsOf for chips. periodChips therefore reads chips at
 * the positions of days.days and needs them indexed alike.
 */
#include "chart/period_bars.h"

#include <algorithm>

namespace chart {
namespace {

// The first day of the day's bar, which every day of the bar shares.
std::chrono::sys_days barStart(std::chrono::sys_days day, Period period)
{
    using namespace std::chrono;
    switch (period) {
    case Period::Day:
        return day;
    case Period::Week:
        // ISO weekdays run from Monday 1 to Sunday 7, so a Wednesday steps back two days to its
        // Monday.
        return day - days(weekday(day).iso_encoding() - 1);
    case Period::Month: {
        const year_month_day date(day);
        return sys_days(date.year() / date.month() / 1);
    }
    }
    return day;
}

// Calls take(first, end) for the days of each bar in turn.
template <typename Take>
void forEachBar(const std::vector<Day>& days, Period period, Take take)
{
    for (std::size_t first = 0; first < days.size();) {
        // Runs are found by comparing neighbours, so days must be in date order; a date out of
        // order would open another bar.
        const std::chrono::sys_days start = barStart(days[first].date, period);
        std::size_t end = first + 1;
        while (end < days.size() && barStart(days[end].date, period) == start)
            ++end;
        take(first, end);
        first = end;
    }
}

// An empty sum takes the first present value and absent values leave it alone, so a bar with no
// volume at all stays empty rather than 0.
void addTo(std::optional<double>& sum, const std::optional<double>& value)
{
    if (value)
        sum = sum.value_or(0) + *value;
}

void keepLatest(std::optional<double>& kept, const std::optional<double>& value)
{
    if (value)
        kept = value;
}

Day barOf(const std::vector<Day>& days, std::size_t first, std::size_t end)
{
    // The bar is dated by its last day, not by its start, and its mark stays empty.
    Day bar{days[end - 1].date, {}, {}, {}, {}, {}, "", {}};
    for (std::size_t i = first; i < end; ++i) {
        const Day& day = days[i];
        addTo(bar.volume, day.volume);
        // Days without a close add their volume but no prices; open comes from the earliest closed
        // day that has one.
        if (!day.close)
            continue;
        if (!bar.open)
            bar.open = day.open;
        if (day.high)
            bar.high = std::max(bar.high.value_or(*day.high), *day.high);
        if (day.low)
            bar.low = std::min(bar.low.value_or(*day.low), *day.low);
        bar.close = day.close;
    }
    return bar;
}

DayChips chipsOf(const std::vector<DayChips>& chips, std::size_t first, std::size_t end)
{
    DayChips bar;
    for (std::size_t i = first; i < end; ++i) {
        const DayChips& day = chips[i];
        addTo(bar.foreignNet, day.foreignNet);
        addTo(bar.trustNet, day.trustNet);
        addTo(bar.dealerNet, day.dealerNet);
        addTo(bar.institutionalNet, day.institutionalNet);
        // Balances and ratios are levels, so the bar keeps the latest present one, while the net
        // buys above are summed over the bar.
        keepLatest(bar.marginBalance, day.marginBalance);
        keepLatest(bar.shortBalance, day.shortBalance);
        keepLatest(bar.peRatio, day.peRatio);
        keepLatest(bar.dividendYield, day.dividendYield);
        keepLatest(bar.pbRatio, day.pbRatio);
    }
    return bar;
}

}  // namespace

std::optional<Period> periodNamed(std::string_view name)
{
    if (name == "day")
        return Period::Day;
    if (name == "week")
        return Period::Week;
    if (name == "month")
        return Period::Month;
    return std::nullopt;
}

DaySeries periodBars(const DaySeries& days, Period period)
{
    // Day returns the series as it is, one bar per day.
    if (period == Period::Day)
        return days;
    DaySeries bars = days;
    bars.days.clear();
    forEachBar(days.days, period, [&](std::size_t first, std::size_t end) { bars.days.push_back(barOf(days.days, first, end)); });
    return bars;
}

std::vector<DayChips> periodChips(const DaySeries& days, const std::vector<DayChips>& chips, Period period)
{
    // Empty chips pass through as empty instead of being read at the day positions.
    if (period == Period::Day || chips.empty())
        return chips;
    std::vector<DayChips> bars;
    forEachBar(days.days, period, [&](std::size_t first, std::size_t end) { bars.push_back(chipsOf(chips, first, end)); });
    return bars;
}

}  // namespace chart
