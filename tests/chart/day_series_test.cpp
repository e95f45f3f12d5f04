/*
 * Checks how chart::daySeries builds one code's series of days from a trade table. tradesOf fills
 * a fresh trade table, one posted record per Record, and points renders each day as "month/day
 * close", or "gap" when there is no close. The tests cover sorting by date, dropping other codes,
 * duplicate dates and unreadable dates, and they check the counts of the last two.
 */
#include "chart/day_series.h"

#include "tables/trade_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono;
namespace TradeField = tables::TradeField;

namespace {

// A missing close leaves ClosingPrice unset in the record.
struct Record {
    const char* date;
    const char* code;
    std::optional<double> close;
};

tables::Table tradesOf(std::initializer_list<Record> records)
{
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    trades.open();
    for (const auto& [date, code, close] : records) {
        tables::PendingRecord record(trades);
        trades.setText(TradeField::TradeDate, date);
        trades.setText(TradeField::StockId, code);
        if (close)
            trades.setNumber(TradeField::ClosingPrice, *close);
        record.post();
    }
    return trades;
}

std::vector<std::string> points(const chart::DaySeries& series)
{
    std::vector<std::string> result;
    for (const chart::Day& day : series.days) {
        const year_month_day date(day.date);
        result.push_back(std::to_string(static_cast<unsigned>(date.month())) + "/" +
                         std::to_string(static_cast<unsigned>(date.day())) + " " +
                         (day.close ? std::to_string(static_cast<int>(*day.close)) : "gap"));
    }
    return result;
}

TEST(DaySeries, TakesTheCodesDaysInDateOrderWhateverTheTableOrder)
{
    // Rows are out of order and cross a year's end. The 1101 row belongs to another code and must
    // not appear.
    const tables::Table trades = tradesOf({{"2023/1/10", "2330", 510},
                                          {"2023/1/9", "2330", 500},
                                          {"2023/1/9", "1101", 38},
                                          {"2022/12/30", "2330", 448}});
    const chart::DaySeries series = chart::daySeries(trades, "2330");
    EXPECT_THAT(points(series), testing::ElementsAre("12/30 448", "1/9 500", "1/10 510"));
    EXPECT_EQ(series.unreadableDates, 0);
    EXPECT_EQ(series.duplicateDates, 0);
}

TEST(DaySeries, KeepsTheLaterOfTwoRecordsOfADateAndLeavesGapsAndUnreadableDatesOut)
{
    // The two 2023/1/9 rows count as one duplicate, and the later one (505) is kept. "soon" and
    // the empty date are both unreadable, which gives 2. The row without a close stays in as a
    // gap.
    const tables::Table trades = tradesOf({{"2023/1/9", "2330", 500},
                                          {"soon", "2330", 1},
                                          {"2023/1/10", "2330", std::nullopt},
                                          {"2023/1/9", "2330", 505},
                                          {"", "2330", 2}});
    const chart::DaySeries series = chart::daySeries(trades, "2330");
    EXPECT_THAT(points(series), testing::ElementsAre("1/9 505", "1/10 gap"));
    EXPECT_EQ(series.duplicateDates, 1);
    EXPECT_EQ(series.unreadableDates, 2);
    // A code with no rows gives an empty series.
    EXPECT_TRUE(chart::daySeries(trades, "9999").days.empty());
}

}  // namespace
