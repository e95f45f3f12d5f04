/*
 * Turns a day series into what the chart draws, all indexed by slot: an optional event adjustment,
 * bars of the chosen period, indicators, event marks, and moving averages of closes and volumes.
 * readoutChange chooses between the exchange's own change, which exchangeChange works out from a
 * record's mark, and a change computed from closes.
 */
#include "chart/chart_lines.h"

#include "chart/period_bars.h"
#include "tables/trade_tables.h"

#include <algorithm>

namespace chart {
namespace {

SlotValues valuesOf(const std::vector<Day>& days, std::optional<double> Day::*field)
{
    SlotValues values;
    values.reserve(days.size());
    for (const Day& day : days)
        values.push_back(day.*field);
    return values;
}

}  // namespace

SlotValues movingAverage(const SlotValues& values, int period)
{
    SlotValues means(values.size());
    std::vector<std::size_t> window;  // slots of the values summed, the oldest first
    window.reserve(values.size());
    // window holds every slot with a value seen so far, and oldest indexes the first one still
    // summed. So window.size() - oldest is how many values the sum holds.
    std::size_t oldest = 0;
    double sum = 0;
    for (std::size_t slot = 0; slot < values.size(); ++slot) {
        if (!values[slot])
            continue;
        window.push_back(slot);
        sum += *values[slot];
        if (window.size() - oldest > static_cast<std::size_t>(period))
            sum -= *values[window[oldest++]];
        // With period 3 and values 1, 2, none, 3, 4: the third slot has no mean, the fourth gets
        // (1+2+3)/3 = 2, and the fifth drops the 1 for (2+3+4)/3 = 3.
        if (window.size() - oldest == static_cast<std::size_t>(period))
            means[slot] = sum / period;
    }
    return means;
}

DayChange changeOf(const std::vector<Day>& days, std::size_t slot)
{
    const auto& close = days[slot].close;
    if (!close)
        return {};
    for (std::size_t before = slot; before-- > 0;) {
        if (const auto& previous = days[before].close) {
            const double change = *close - *previous;
            return {change, *previous != 0 ? std::optional(change / *previous * 100) : std::nullopt};
        }
    }
    return {};
}

std::vector<EventMark> eventMarks(const std::vector<Day>& days, const std::vector<PriceEvent>& events)
{
    std::vector<EventMark> marks;
    if (days.empty())
        return marks;
    for (const PriceEvent& event : events) {
        // lower_bound needs days sorted by date, ascending. It finds the first day on or after the
        // event's date, and end() for an event after the last day.
        const auto at = std::ranges::lower_bound(days, event.date, {}, &Day::date);
        const bool before = event.date < days.front().date;
        if (at != days.end() && !before)
            marks.push_back({static_cast<std::size_t>(at - days.begin()), event});
    }
    std::ranges::sort(marks, {}, &EventMark::slot);
    return marks;
}

namespace {

// The record's own change, signed by its mark; on a day marked X, the
// close against the reference price of the event drawn there, or none.
std::optional<DayChange> exchangeChange(const ChartLines& lines, std::size_t slot)
{
    const Day& day = lines.series.days[slot];
    const tables::PriceMark* mark = tables::priceMarkOf(day.mark);
    if (!day.close || !mark)
        return std::nullopt;
    std::optional<double> change;
    // On a day marked X, the reference price of an event drawn on this slot is used first. A
    // missing or zero change with no such event returns an empty DayChange. That still counts as
    // an answer, so readoutChange does not fall back to the closes.
    if (mark->text == tables::notComparedMark.text) {
        const auto event = std::ranges::find(lines.marks, slot, &EventMark::slot);
        if (event != lines.marks.end() && event->event.reference)
            change = *day.close - *event->event.reference;
        else if (!day.change || *day.change == 0)
            return DayChange{};  // not compared, and nothing to compare with
    }
    if (!change && day.change)
        change = mark->text == tables::fallMark.text ? -*day.change : *day.change;
    if (!change)
        return std::nullopt;
    const double base = *day.close - *change;
    return DayChange{change, base != 0 ? std::optional(*change / base * 100) : std::nullopt};
}

}  // namespace

DayChange readoutChange(const ChartLines& lines, std::size_t slot)
{
    if (lines.asTraded) {
        if (const auto change = exchangeChange(lines, slot))
            return *change;
    }
    return changeOf(lines.series.days, slot);
}

ChartLines chartLines(DaySeries series, const std::vector<PriceEvent>& events, const ChartSettings& settings)
{
    ChartLines lines;
    if (settings.adjusted)
        lines.skippedEvents = adjustForEvents(series, events);
    lines.asTraded = !settings.adjusted && settings.period == Period::Day;
    // The adjustment runs on the days before they are gathered into bars. Indicators, marks and
    // averages are all taken from the gathered bars.
    series = periodBars(series, settings.period);
    if (settings.indicatorPane != IndicatorPane::None)
        lines.indicators = indicatorsOf(series.days);
    lines.marks = eventMarks(series.days, events);
    lines.averagePeriods = settings.averagePeriods;
    const SlotValues closes = valuesOf(series.days, &Day::close);
    for (const int period : settings.averagePeriods)
        lines.averages.push_back(movingAverage(closes, period));
    lines.volumeAverage = movingAverage(valuesOf(series.days, &Day::volume), volumeAveragePeriod);
    lines.series = std::move(series);
    return lines;
}

}  // namespace chart
