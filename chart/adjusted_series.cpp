/*
 * Reads a code's price events from the event table and back-adjusts a day series with them. Events
 * lacking a usable price are dropped and counted, the rest are sorted latest first, and one walk
 * from the last day back multiplies their factors together.
 */
#include "chart/adjusted_series.h"

#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <algorithm>

namespace chart {
namespace {

void scale(std::optional<double>& price, double factor)
{
    if (price)
        *price *= factor;
}

}  // namespace

std::vector<PriceEvent> priceEventsOf(const tables::Table& events, std::string_view code)
{
    namespace EventField = tables::EventField;
    std::vector<PriceEvent> found;
    for (const int row : events.findAll(EventField::StockId, code)) {
        if (const auto date = tables::readTradeDate(events.text(row, EventField::EventDate), events.settings()))
            found.push_back({*date, events.optionalNumber(row, EventField::CloseBefore),
                             events.optionalNumber(row, EventField::Reference),
                             std::string(events.text(row, EventField::Kind))});
    }
    return found;
}

int adjustForEvents(DaySeries& series, std::vector<PriceEvent> events)
{
    const auto usable = [](const PriceEvent& event) {
        return event.closeBefore.value_or(0) != 0 && event.reference.value_or(0) != 0;
    };
    // erase_if returns how many events it removed, and that count is the function's result.
    const auto skipped = std::erase_if(events, [&](const PriceEvent& event) { return !usable(event); });
    std::ranges::sort(events, std::ranges::greater(), &PriceEvent::date);
    // From the latest day back: each event passed on the way applies to every day before it.
    double factor = 1;
    auto next = events.begin();
    for (auto day = series.days.rbegin(); day != series.days.rend(); ++day) {
        // An event applies to the days strictly before its date. Take events on D2 (reference 90,
        // close before 100) and an earlier D1 (50 and 100). Days from D2 on keep factor 1, days
        // from D1 up to D2 take 0.9, and earlier days take 0.45.
        for (; next != events.end() && next->date > day->date; ++next)
            factor *= *next->reference / *next->closeBefore;
        for (std::optional<double>* price : {&day->open, &day->high, &day->low, &day->close, &day->change})
            scale(*price, factor);
    }
    return static_cast<int>(skipped);
}

}  // namespace chart
