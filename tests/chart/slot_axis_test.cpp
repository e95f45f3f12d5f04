// The trading-day axis: slots in sight, month labels, value scales.
#include "chart/slot_axis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono;
using testing::ElementsAre;

namespace {

// Weekdays from 2023/1/2 on: every slot a trading day.
std::vector<chart::Day> weekdays(int count)
{
    // Slot i of the result is the i-th weekday from 2023/1/2, a Monday, so slot 4 is 2023/1/6 and
    // slot 5 is 2023/1/9; holidays are not left out, so month starts in the tests below fall on
    // plain weekday counts.
    std::vector<chart::Day> days;
    for (sys_days day = 2023y / 1 / 2; static_cast<int>(days.size()) < count; day += std::chrono::days{1}) {
        if (weekday(day) != Saturday && weekday(day) != Sunday)
            days.push_back({day, {}, {}, {}, 1.0, {}, "", {}});
    }
    return days;
}

// Renders a window as first and count, e.g. first 900 and count 100 give "900+100", so a case can
// be checked with one string.
std::string window(const chart::SlotWindow& w)
{
    return std::to_string(w.first()) + "+" + std::to_string(w.count());
}

TEST(SlotWindow, ZoomsAndPansWithinTheSeries)
{
    // Every case starts from the latest 100 of 1000 slots; the zoom factor multiplies the count,
    // and the anchor slot keeps its place within the window: zooming 0.5 around 950, which sat 50
    // of 100 slots in, leaves it 25 of 50 slots in, so the window starts at 925.
    const struct {
        const char* name;
        std::function<void(chart::SlotWindow&)> act;
        const char* expected;
    } cases[] = {
        {"the latest days first", [](auto&) {}, "900+100"},
        {"zoom in around the last slot keeps it in sight", [](auto& w) { w.zoom(0.5, 999); }, "950+50"},
        {"zoom in around the middle", [](auto& w) { w.zoom(0.5, 950); }, "925+50"},
        {"zoom out stops at the series", [](auto& w) { w.zoom(100, 950); }, "0+1000"},
        {"zoom in stops at the fewest", [](auto& w) { w.zoom(0.001, 999); }, "990+10"},
        {"a small step still zooms", [](auto& w) { w.reset(1000, 10); w.zoom(1.01, 999); }, "989+11"},
        {"pan back", [](auto& w) { w.pan(-250); }, "650+100"},
        {"pan past the start", [](auto& w) { w.pan(-5000); }, "0+100"},
        {"pan past the end", [](auto& w) { w.pan(5); }, "900+100"},
        {"bring an earlier slot into view", [](auto& w) { w.bringIntoView(10); }, "10+100"},
        {"bring a slot in sight: no move", [](auto& w) { w.bringIntoView(950); }, "900+100"},
        {"show all", [](auto& w) { w.showAll(); }, "0+1000"},
    };
    // A new window for each case, so one case's zoom or pan never carries into the next.
    for (const auto& c : cases) {
        chart::SlotWindow w;
        w.reset(1000, 100);
        c.act(w);
        EXPECT_EQ(window(w), c.expected) << c.name;
    }
    // With 3 slots and 100 asked, the window holds the whole series, and zooming in leaves all
    // three, as the series is already below the fewest slots zooming allows.
    chart::SlotWindow few;
    few.reset(3, 100);
    EXPECT_EQ(window(few), "0+3") << "fewer days than asked";
    few.zoom(0.5, 1);
    EXPECT_EQ(window(few), "0+3");
}

TEST(DateTicks, MonthStartsAsFineAsFitBetweenTradingDays)
{
    const std::vector<chart::Day> days = weekdays(800);  // 2023/1/2 to early 2026
    // Renders each tick as "slot:year/month" so whole tick lists compare at once.
    const auto slotsAndMonths = [&](std::size_t first, std::size_t end, std::size_t most) {
        std::vector<std::string> ticks;
        for (const chart::DateTick& tick : chart::dateTicks(days, first, end, most))
            ticks.push_back(std::to_string(tick.slot) + ":" + std::to_string(tick.year) + "/" + std::to_string(tick.month));
        return ticks;
    };
    // January 2023 has 22 weekdays, so February starts at slot 22; February adds 20 to reach 42
    // and March 23 to reach 65.
    EXPECT_THAT(slotsAndMonths(0, 70, 12), ElementsAre("0:2023/1", "22:2023/2", "42:2023/3", "65:2023/4"))
        << "the first slot of each month, by trading days: February starts at slot 22";
    EXPECT_THAT(slotsAndMonths(1, 70, 12), ElementsAre("22:2023/2", "42:2023/3", "65:2023/4"))
        << "a month begun before the window is no label";
    // Twelve monthly labels over 260 slots exceed the 5 asked, so only every third month is
    // labelled.
    EXPECT_THAT(slotsAndMonths(0, 260, 5), ElementsAre("0:2023/1", "65:2023/4", "130:2023/7", "195:2023/10"))
        << "every three months when months do not fit";
    // 2023 has 260 weekdays, 2024 as a leap year 262 and 2025 261, giving the year starts 260, 522
    // and 783.
    EXPECT_THAT(slotsAndMonths(0, 800, 4), ElementsAre("0:2023/1", "260:2024/1", "522:2025/1", "783:2026/1"))
        << "years";
    EXPECT_TRUE(slotsAndMonths(0, 0, 4).empty());
}

TEST(ValueScale, LinearAndLogarithmic)
{
    const chart::ValueScale linear(100, 200, false);
    // 150 lands at exactly half although the scale reaches below 100 and above 200, so the room
    // added is the same on both sides.
    EXPECT_NEAR(linear.fractionOf(150), 0.5, 1e-12);
    EXPECT_LT(linear.low(), 100) << "room below the lowest";
    EXPECT_GT(linear.high(), 200);
    EXPECT_NEAR(linear.valueAt(linear.fractionOf(123.4)), 123.4, 1e-9);

    const chart::ValueScale log(10, 1000, true);
    // 100 lies at the same ratio from 10 as 1000 from 100, so it sits at half the height.
    EXPECT_NEAR(log.fractionOf(100), 0.5, 1e-12) << "equal ratios, equal heights";
    EXPECT_NEAR(log.valueAt(log.fractionOf(42)), 42, 1e-9);
    EXPECT_FALSE(chart::ValueScale(0, 1000, true).logarithmic()) << "no log scale through 0";

    const chart::ValueScale flat(50, 50, false);
    EXPECT_LT(flat.low(), 50);
    EXPECT_GT(flat.high(), 50) << "a single price still has a height";
}

TEST(NiceTicks, RoundStepsWithinTheRange)
{
    // The ticks are multiples of a round step inside the range: 50 when about 4 are asked, 20 when
    // about 8 are asked; the third argument is not a hard limit, as 0 to 100000 with 2 asked gives
    // three ticks.
    EXPECT_THAT(chart::niceTicks(351, 498, 4), ElementsAre(400, 450));
    EXPECT_THAT(chart::niceTicks(351, 498, 8), ElementsAre(360, 380, 400, 420, 440, 460, 480));
    EXPECT_THAT(chart::niceTicks(-0.3, 0.25, 3), ElementsAre(-0.2, 0, 0.2));
    EXPECT_THAT(chart::niceTicks(0, 100000, 2), ElementsAre(0, 50000, 100000));
    // An empty range or zero ticks asked gives no ticks.
    EXPECT_TRUE(chart::niceTicks(5, 5, 4).empty());
    EXPECT_TRUE(chart::niceTicks(1, 5, 0).empty());
}

}  // namespace
