// What the chart draws besides the candles: averages, the day's change,
// event marks, and the periods the user types.
#include "chart/chart_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace std::chrono;
using testing::ElementsAre;
using testing::Optional;

namespace {

constexpr auto none = std::nullopt;

// Text of values to compare whole series at a glance: "-" for a gap.
std::string shown(const chart::SlotValues& values)
{
    std::string text;
    for (const auto& value : values)
    {
        char number[32] = "-";
        if (value)
            std::snprintf(number, sizeof number, "%g", *value);
        text += (text.empty() ? "" : " ") + std::string(number);
    }
    return text;
}

chart::Day dayWithClose(int dayOfMonth, std::optional<double> close)
{
    return {2025y / 6 / dayOfMonth, close, close, close, close, std::nullopt, "", 100.0};
}

TEST(MovingAverage, FirstPeriodsHaveNoValueAndDaysWithoutACloseLeaveGaps)
{
    const struct {
        const char* name;
        chart::SlotValues values;
        int period;
        const char* means;
    } cases[] = {
        {"first period-1 days without a value", {1.0, 2.0, 3.0, 4.0, 5.0}, 3, "- - 2 3 4"},
        {"period of one day is the value", {1.0, 2.0}, 1, "1 2"},
        {"fewer values than the period", {1.0, 2.0}, 3, "- -"},
        {"a gap is no day: the mean spans it", {1.0, 2.0, none, 3.0, 4.0}, 2, "- 1.5 - 2.5 3.5"},
        {"gaps before the period is filled", {none, 4.0, none, 6.0}, 2, "- - - 5"},
        {"nothing at all", {}, 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(chart::movingAverage(c.values, c.period)), c.means) << c.name;
}

TEST(DayChange, AgainstTheLatestEarlierCloseAcrossAGap)
{
    const std::vector<chart::Day> days = {dayWithClose(2, 100.0), dayWithClose(3, none), dayWithClose(4, 110.0),
                                          dayWithClose(5, 0.0), dayWithClose(6, 5.0)};
    const struct {
        std::size_t slot;
        std::optional<double> change;
        std::optional<double> percent;
    } cases[] = {
        {0, none, none},      // no earlier close
        {1, none, none},      // no close of its own
        {2, 10.0, 10.0},      // against the close before the gap
        {3, -110.0, -100.0},  //
        {4, 5.0, none},       // against a close of 0 there is no percentage
    };
    for (const auto& c : cases) {
        const chart::DayChange change = chart::changeOf(days, c.slot);
        EXPECT_EQ(change.change, c.change) << c.slot;
        EXPECT_EQ(change.percent, c.percent) << c.slot;
    }
}

TEST(EventMarks, AtTheFirstSlotOnOrAfterTheEventWithinTheSeries)
{
    const std::vector<chart::Day> days = {dayWithClose(2, 1.0), dayWithClose(5, 1.0), dayWithClose(6, 1.0)};
    const std::vector<chart::PriceEvent> events = {
        {2025y / 6 / 6, 10.0, 9.0, "除權息"},  // on a trading day
        {2025y / 6 / 3, 10.0, 9.0, "減資"},    // on a day without a slot: the next one
        {2025y / 6 / 1, 10.0, 9.0, "分割"},    // before the first day
        {2025y / 6 / 9, 10.0, 9.0, "分割"},    // after the last day
        {2025y / 6 / 2, 10.0, 9.0, "分割"},    // on the first day
    };
    std::vector<std::pair<std::size_t, std::string>> marks;
    for (const chart::EventMark& mark : chart::eventMarks(days, events))
        marks.emplace_back(mark.slot, mark.event.kind);
    EXPECT_THAT(marks, ElementsAre(std::pair<std::size_t, std::string>(0, "分割"), std::pair<std::size_t, std::string>(1, "減資"),
                                   std::pair<std::size_t, std::string>(2, "除權息")));
}

TEST(ChartLines, AveragesFollowTheAdjustedClosesWhenAsked)
{
    chart::DaySeries series;
    for (int d = 2; d <= 5; ++d)
        series.days.push_back(dayWithClose(d, d < 4 ? 200.0 : 50.0));  // a four-for-one split on the 4th
    const std::vector<chart::PriceEvent> events = {{2025y / 6 / 4, 200.0, 50.0, "分割"}};

    chart::ChartSettings settings;
    settings.averagePeriods = {2};
    EXPECT_EQ(shown(chart::chartLines(series, events, settings).averages[0]), "- 200 125 50") << "as traded";
    settings.adjusted = true;
    const chart::ChartLines adjusted = chart::chartLines(series, events, settings);
    EXPECT_EQ(shown(adjusted.averages[0]), "- 50 50 50");
    EXPECT_THAT(adjusted.series.days[0].close, Optional(50.0));
    EXPECT_EQ(adjusted.marks.size(), 1u);
    EXPECT_EQ(shown(adjusted.volumeAverage), "- - - -") << "five days of volume not yet seen";
}

TEST(ChartSettings, PeriodsAsTyped)
{
    const struct {
        const char* text;
        std::optional<std::vector<int>> periods;
    } cases[] = {
        {"5, 20, 60", std::vector{5, 20, 60}},
        {"10 30", std::vector{10, 30}},
        {" 20,,5 ", std::vector{20, 5}},
        {"5, 5, 20", std::vector{5, 20}},  // typed twice, taken once
        {"", std::vector<int>{}},          // no averages
        {"5, x", none},
        {"5.5", none},
        {"1", none},
        {"481", none},
        {"-5", none},
        {"2, 3, 4, 5, 6, 7, 8", none},     // more than six lines
        {"99999999999999", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chart::readPeriods(c.text), c.periods) << c.text;
    EXPECT_EQ(chart::periodsText({5, 20, 60}), "5, 20, 60");
    EXPECT_EQ(chart::readPeriods(chart::periodsText({5, 20, 60})), (std::vector{5, 20, 60}));
}

}  // namespace
