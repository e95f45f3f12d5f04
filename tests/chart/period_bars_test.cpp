// Week and month bars worked out by hand, and the indicators against a
// computation of their definitions written apart from the program's.
#include "chart/indicators.h"
#include "chart/period_bars.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace std::chrono;
using chart::Day;

namespace {

Day day(sys_days date, std::optional<double> open, std::optional<double> high, std::optional<double> low,
        std::optional<double> close, double volume)
{
    // Change is left empty and mark is empty.
    return {date, open, high, low, close, {}, "", volume};
}

std::string describe(const Day& bar)
{
    // std::to_string prints six decimals, so cutting three characters after the point keeps two:
    // 8.5 gives "8.500000" and then "8.50".
    const auto value = [](const std::optional<double>& v) { return v ? std::to_string(*v).substr(0, std::to_string(*v).find('.') + 3) : "-"; };
    const year_month_day date(bar.date);
    return std::to_string(static_cast<int>(date.year())) + "-" + std::to_string(static_cast<unsigned>(date.month())) + "-" +
           std::to_string(static_cast<unsigned>(date.day())) + " " + value(bar.open) + " " + value(bar.high) + " " +
           value(bar.low) + " " + value(bar.close) + " " + value(bar.volume);
}

std::vector<std::string> describeAll(const chart::DaySeries& series)
{
    std::vector<std::string> bars;
    for (const Day& bar : series.days)
        bars.push_back(describe(bar));
    return bars;
}

// Across a year's end: Friday 2022/12/23 to Tuesday 2023/1/3, the second of
// January a holiday, 12/29 without a close (no trading, a volume all the same).
chart::DaySeries yearsEnd()
{
    // Fields: code, empty name, no days, and zero unreadable and duplicate counts.
    chart::DaySeries series{"2330", "", {}, 0, 0};
    series.days = {
        day(2022y / 12 / 23, 8, 9, 7, 8.5, 50),    day(2022y / 12 / 26, 10, 12, 9, 11, 100), day(2022y / 12 / 27, 11, 13, 10, 12, 200),
        day(2022y / 12 / 28, 12, 12.5, 8, 9, 300), day(2022y / 12 / 29, {}, {}, {}, {}, 7),
        day(2022y / 12 / 30, 9, 10, 9, 10, 400), day(2023y / 1 / 3, 10, 15, 10, 14, 500),
    };
    return series;
}

TEST(PeriodBars, WeeksRunMondayToSundayAndMonthsAreCalendarMonths)
{
    // 12/23 is alone in its Monday-to-Sunday week. The next week opens at 10 (Monday), has high
    // 13, low 8 and close 10 (Friday 12/30), and volume 100 + 200 + 300 + 7 + 400 = 1007. January
    // 3 starts a new week and a new month. December's bar has volume 50 + 1007 = 1057.
    EXPECT_THAT(describeAll(chart::periodBars(yearsEnd(), chart::Period::Week)),
                testing::ElementsAre("2022-12-23 8.00 9.00 7.00 8.50 50.00", "2022-12-30 10.00 13.00 8.00 10.00 1007.00",
                                     "2023-1-3 10.00 15.00 10.00 14.00 500.00"))
        << "dated by the last trading day; the day without a close adds its volume only";
    EXPECT_THAT(describeAll(chart::periodBars(yearsEnd(), chart::Period::Month)),
                testing::ElementsAre("2022-12-30 8.00 13.00 7.00 10.00 1057.00", "2023-1-3 10.00 15.00 10.00 14.00 500.00"));

    // The series holds only the untraded 12/29.
    chart::DaySeries untraded{"2330", "", {yearsEnd().days[4]}, 0, 0};
    EXPECT_THAT(describeAll(chart::periodBars(untraded, chart::Period::Week)), testing::ElementsAre("2022-12-29 - - - - 7.00"))
        << "a bar without a close has no prices";
}

TEST(PeriodBars, ChipsOfABarSumTheFlowsAndKeepTheLatestBalances)
{
    const chart::DaySeries series = yearsEnd();
    std::vector<chart::DayChips> chips(series.days.size());
    for (std::size_t i = 0; i < chips.size(); ++i)
        chips[i] = {1000.0 * static_cast<double>(i), -1, {}, 5, static_cast<double>(i), {}, 10 + static_cast<double>(i), {}, {}};
    chips[5].marginBalance.reset();
    const auto weeks = chart::periodChips(series, chips, chart::Period::Week);
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_EQ(weeks[1].foreignNet, 1000 + 2000 + 3000 + 4000 + 5000);
    EXPECT_EQ(weeks[1].trustNet, -5);
    EXPECT_EQ(weeks[1].dealerNet, std::nullopt);
    EXPECT_EQ(weeks[1].marginBalance, 4) << "the latest day that has one";
    EXPECT_EQ(weeks[1].peRatio, 15);
    EXPECT_EQ(weeks[2].foreignNet, 6000);
}

// The definitions, computed the plain way over the closes of bars that have one.
struct Plain {
    // Reference values, one entry per bar with a close. rsi6 starts at the seventh such bar.
    std::vector<double> k, d, dif, macd, rsi6;
};

Plain plainIndicators(const std::vector<Day>& closedBars)
{
    Plain out;
    double k = 50, d = 50, fast = 0, slow = 0, signal = 0;
    for (std::size_t i = 0; i < closedBars.size(); ++i) {
        double high = -1e300, low = 1e300;
        // KD window of nine bars: a high over low of up to nine closed bars ending at i.
        for (std::size_t j = (i >= 8 ? i - 8 : 0); j <= i; ++j) {
            high = std::max(high, *closedBars[j].high);
            low = std::min(low, *closedBars[j].low);
        }
        // When the high equals the low, RSV is 50. With K and D starting at 50, each takes a third
        // of the new value.
        const double rsv = high == low ? 50 : (*closedBars[i].close - low) / (high - low) * 100;
        k = (2 * k + rsv) / 3;
        d = (2 * d + k) / 3;
        out.k.push_back(k);
        out.d.push_back(d);
        const double close = *closedBars[i].close;
        // Exponential averages with weights 2/13 and 2/27, seeded with the first close. The signal
        // line (weight 2/10) is seeded with the first DIF.
        fast = i == 0 ? close : fast + 2.0 / 13 * (close - fast);
        slow = i == 0 ? close : slow + 2.0 / 27 * (close - slow);
        const double dif = fast - slow;
        signal = i == 0 ? dif : signal + 2.0 / 10 * (dif - signal);
        out.dif.push_back(dif);
        out.macd.push_back(signal);
    }
    // Each RSI6 starts again from the simple mean of the first six changes, then smooths with
    // weights 5/6 and 1/6 up to bar i. The result for bar i is stored at i - 6.
    for (std::size_t i = 6; i < closedBars.size(); ++i) {
        double gain = 0, loss = 0;
        for (std::size_t j = 1; j <= 6; ++j) {
            const double change = *closedBars[j].close - *closedBars[j - 1].close;
            (change > 0 ? gain : loss) += std::abs(change) / 6;
        }
        for (std::size_t j = 7; j <= i; ++j) {
            const double change = *closedBars[j].close - *closedBars[j - 1].close;
            gain = (gain * 5 + std::max(change, 0.0)) / 6;
            loss = (loss * 5 + std::max(-change, 0.0)) / 6;
        }
        out.rsi6.push_back(gain + loss == 0 ? 50 : 100 * gain / (gain + loss));
    }
    return out;
}

TEST(Indicators, FollowTheirDefinitionsAndSkipBarsWithoutAClose)
{
    std::vector<Day> bars;
    std::vector<Day> closedBars;
    for (int i = 0; i < 60; ++i) {
        const double close = 100 + 10 * std::sin(i / 4.0) + i / 3.0;
        // Bar 20 has no prices and a volume of 5, and it is left out of closedBars.
        if (i == 20) {
            bars.push_back(day(sys_days(2023y / 1 / 1) + days(i), {}, {}, {}, {}, 5));
            continue;
        }
        // The high and low bands vary with i, so that windows differ from bar to bar.
        bars.push_back(day(sys_days(2023y / 1 / 1) + days(i), close - 1, close + 2 + i % 3, close - 2 - i % 2, close, 100));
        closedBars.push_back(bars.back());
    }
    const chart::Indicators found = chart::indicatorsOf(bars);
    const Plain expected = plainIndicators(closedBars);
    EXPECT_FALSE(found.k[20]) << "the bar without a close has no values";
    EXPECT_FALSE(found.rsi6[5]) << "before six changes";
    EXPECT_TRUE(found.rsi6[6]);
    // found is indexed by bar and expected by closed bar. closed skips bar 20, so bar 21 lines up
    // with closed 20.
    for (std::size_t bar = 0, closed = 0; bar < bars.size(); ++bar) {
        if (bar == 20)
            continue;
        EXPECT_NEAR(*found.k[bar], expected.k[closed], 1e-9) << bar;
        EXPECT_NEAR(*found.d[bar], expected.d[closed], 1e-9) << bar;
        EXPECT_NEAR(*found.dif[bar], expected.dif[closed], 1e-9) << bar;
        EXPECT_NEAR(*found.macd[bar], expected.macd[closed], 1e-9) << bar;
        EXPECT_NEAR(*found.osc[bar], expected.dif[closed] - expected.macd[closed], 1e-9) << bar;
        if (closed >= 6) {
            EXPECT_NEAR(*found.rsi6[bar], expected.rsi6[closed - 6], 1e-9) << bar;
        }
        ++closed;
    }
    // With high = low = 5, RSV is 50, so K = (2·50 + 50) / 3 = 50.
    EXPECT_EQ(chart::indicatorsOf({day(sys_days(2023y / 1 / 2), 5, 5, 5, 5, 1)}).k[0], 50.0 * 2 / 3 + 50.0 / 3)
        << "a high equal to its low reads 50";
}

}  // namespace
