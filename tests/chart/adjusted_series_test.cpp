// Back-adjusted prices: each event scales every price before it.
#include "chart/adjusted_series.h"

#include "tables/trade_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// All dates in these tests fall in June 2025.
sys_days day(int dayOfMonth)
{
    return 2025y / 6 / dayOfMonth;
}

// Closes on 2025/6/16 to 6/20, 10 apart; each day's open 1 below its close.
chart::DaySeries fiveDays()
{
    chart::DaySeries series;
    // For d = 16: open 159, high 160, low 158, close 160, change 1.0, volume 1016. Every price is
    // a multiple of the close, so a single factor per day can be checked.
    for (int d = 16; d <= 20; ++d)
        series.days.push_back({day(d), d * 10.0 - 1, d * 10.0, d * 10.0 - 2, d * 10.0, 1.0, "", 1000.0 + d});
    return series;
}

TEST(AdjustedSeries, EachEventScalesThePricesBeforeItAndVolumesStay)
{
    const struct {
        const char* name;
        std::vector<chart::PriceEvent> events;
        std::vector<double> closes;
        int skipped;
    } cases[] = {
        {"none", {}, {160, 170, 180, 190, 200}, 0},
        {"a split four for one", {{day(18), 188.0, 47.0, "除權息"}}, {40, 42.5, 180, 190, 200}, 0},
        {"two events multiply", {{day(20), 190.0, 95.0, "除權息"}, {day(18), 170.0, 85.0, "除權息"}}, {40, 42.5, 90, 95, 200}, 0},
        {"on the first day: nothing before it", {{day(16), 100.0, 50.0, "除權息"}}, {160, 170, 180, 190, 200}, 0},
        {"after the last day: every day", {{day(21), 200.0, 100.0, "除權息"}}, {80, 85, 90, 95, 100}, 0},
        {"a price left out is skipped", {{day(18), std::nullopt, 47.0, "除權息"}, {day(19), 0.0, 47.0, "除權息"}}, {160, 170, 180, 190, 200}, 2},
    };
    for (const auto& c : cases) {
        chart::DaySeries series = fiveDays();
        EXPECT_EQ(chart::adjustForEvents(series, c.events), c.skipped) << c.name;
        ASSERT_EQ(series.days.size(), c.closes.size());
        for (std::size_t i = 0; i < c.closes.size(); ++i) {
            const chart::Day& d = series.days[i];
            // The traded close of slot i is 160 + 10i. The factor is recovered as expected over
            // traded, and open, low and change must all scale by it. Change starts at 1.0, so it
            // ends equal to the factor.
            const double traded = 160.0 + 10.0 * static_cast<double>(i);
            const double factor = c.closes[i] / traded;
            EXPECT_NEAR(*d.close, c.closes[i], 1e-9) << c.name << " " << i;
            EXPECT_NEAR(*d.open, (traded - 1) * factor, 1e-9) << c.name << ": every price, by the same factor";
            EXPECT_NEAR(*d.low, (traded - 2) * factor, 1e-9) << c.name;
            EXPECT_NEAR(*d.change, factor, 1e-9) << c.name;
            EXPECT_EQ(d.volume, 1016.0 + static_cast<double>(i)) << c.name << ": volumes stay as traded";
        }
    }
}

TEST(AdjustedSeries, EventsOfACodeComeFromTheEventTable)
{
    tables::Table events = tables::makeEventTable(tables::RegionalSettings{});
    events.open();
    // A missing before value leaves CloseBefore unset in the record.
    const auto add = [&](const char* code, const char* date, std::optional<double> before) {
        tables::PendingRecord record(events);
        events.setText(tables::EventField::StockId, code);
        events.setText(tables::EventField::EventDate, date);
        if (before)
            events.setNumber(tables::EventField::CloseBefore, *before);
        events.setNumber(tables::EventField::Reference, 47.0);
        record.post();
    };
    add("0050", "2025/6/18", 188.0);
    add("2330", "2025/6/18", 1000.0);
    add("0050", "2025/06/10", std::nullopt);
    add("0050", "not a date", 1.0);
    // The 2330 row and the row with an unreadable date are left out. The two events come back in
    // table order, not date order, and a missing close before stays nullopt.
    const auto found = chart::priceEventsOf(events, "0050");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].date, day(18));
    EXPECT_EQ(found[0].closeBefore, 188.0);
    EXPECT_EQ(found[1].date, sys_days(2025y / 6 / 10));
    EXPECT_EQ(found[1].closeBefore, std::nullopt);
}

}  // namespace
