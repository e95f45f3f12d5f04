#pragma once

#include "chart/day_series.h"

#include "tables/table.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chart {

// An event that moved a security's price without trading, as far as the
// adjustment needs it.
struct PriceEvent {
    std::chrono::sys_days date;  // the first trading day after it
    std::optional<double> closeBefore;
    std::optional<double> reference;
    std::string kind;  // 除權息, 減資, ..., code page 950
};

// The events of one code (code page 950) in the event table; an event whose
// date does not read is left out.
std::vector<PriceEvent> priceEventsOf(const tables::Table& events, std::string_view code);

// Back-adjusts series, the common way: every price of a date before an
// event is multiplied by its factor, reference ÷ close before, and the
// factors of several events multiply; the latest prices stay as traded, and
// so do volumes. Returns how many events were skipped for a missing or zero
// price.
int adjustForEvents(DaySeries& series, std::vector<PriceEvent> events);

}  // namespace chart
