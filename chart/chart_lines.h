#pragma once

#include "chart/adjusted_series.h"
#include "chart/chart_settings.h"
#include "chart/day_series.h"
#include "chart/indicators.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace chart {

// The mean of the last `period` values, taken over the days that have one:
// a day the security did not trade is no trading day of it. A day without
// a value has no mean, nor has any day before `period` values were seen.
SlotValues movingAverage(const SlotValues& values, int period);

struct DayChange {
    std::optional<double> change;
    std::optional<double> percent;
};

// The day's close against the latest close before it, across days without
// one; nothing for a day without a close or without an earlier one.
DayChange changeOf(const std::vector<Day>& days, std::size_t slot);

// An event drawn at the first slot on or after its date; an event before the
// first day or after the last has no slot.
struct EventMark {
    std::size_t slot;
    PriceEvent event;
};

std::vector<EventMark> eventMarks(const std::vector<Day>& days, const std::vector<PriceEvent>& events);

// The day's chips where they were collected: the institutional investors'
// net in shares, the margin and short balances in lots, the valuation.
struct DayChips {
    std::optional<double> foreignNet;
    std::optional<double> trustNet;
    std::optional<double> dealerNet;
    std::optional<double> institutionalNet;
    std::optional<double> marginBalance;
    std::optional<double> shortBalance;
    std::optional<double> peRatio;
    std::optional<double> dividendYield;
    std::optional<double> pbRatio;
};

// Everything the chart draws of a security, slot by slot.
struct ChartLines {
    DaySeries series;                   // adjusted when the settings ask for it
    std::vector<int> averagePeriods;
    std::vector<SlotValues> averages;   // of the close, one per period
    SlotValues volumeAverage;           // of the volume, over 5 days
    std::vector<EventMark> marks;
    int skippedEvents = 0;              // events the adjustment could not use
    std::vector<DayChips> chips;        // by slot; empty when none were collected
    std::optional<Indicators> indicators;  // when a pane shows them
    bool asTraded = true;               // daily bars of prices as traded, whose records carry the exchange's change
};

// The change the readout tells. Of a daily bar as traded, the exchange's:
// the record's own change, and on a day of an event (marked X) the close
// against the event's reference price, never against the close before the
// event. Otherwise the close against the latest close before it.
DayChange readoutChange(const ChartLines& lines, std::size_t slot);

inline constexpr int volumeAveragePeriod = 5;

// The days adjusted when the settings ask, then gathered into the settings' bars.
ChartLines chartLines(DaySeries series, const std::vector<PriceEvent>& events, const ChartSettings& settings);

}  // namespace chart
