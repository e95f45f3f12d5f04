/*
 * Checks how readDayAnswer and RecordConverter read the stock exchange's and TPEx's daily closing
 * answers. readDayAnswer takes the raw JSON text and finds the quote table by its field captions.
 * It returns that table with the answer's date and a hasQuotes flag, or throws AnswerError with a
 * reason. RecordConverter is then built on the table and turns one row at a time into a
 * QuoteRecord, and the helpers flatten each record into one text line so a whole day compares as a
 * list of strings. A bad cell fails only when its row is converted, so the other rows stay
 * readable.
 */
#include "exchange/answers.h"

#include "tables/cp950.h"
#include "tables/trade_tables.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace exchange;
namespace TradeField = tables::TradeField;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Reads the named file from the FIXTURES_DIR directory and returns its content as one string.
std::string fixture(const char* name)
{
    return readFile(std::filesystem::path(FIXTURES_DIR) / name);
}

// A record as one line: code, name (UTF-8), mark, and the numbers in field
// order, "-" where the exchange wrote none.
std::string line(const quotes::QuoteRecord& record)
{
    // Name and mark are held in CP950 and turned into UTF-8 here so the expected lines can be
    // written as plain text. The brackets make an empty mark show as [].
    std::string text = record.stockId + " " + tables::fromCp950(record.stockName) + " [" +
                       tables::fromCp950(record.mark) + "]";
    // Prints the fields from StrikeCound through Per in enum order and leaves PriceFluctuation
    // out, so each line carries the twelve numbers listed in
    // MapsEveryTwseRowAndLeavesUntradedPricesEmpty.
    for (int field = TradeField::StrikeCound; field <= TradeField::Per; ++field) {
        if (field == TradeField::PriceFluctuation)
            continue;
        const auto& number = record.numbers[field];
        // A field the answer left empty keeps the dash. Otherwise %g keeps six significant digits,
        // so 33,915,066 shares, read as 33915.066 lots, prints as 33915.1.
        char value[32] = "-";
        if (number)
            std::snprintf(value, sizeof value, "%g", *number);
        text += std::string(" ") + value;
    }
    return text;
}

std::vector<std::string> records(Market market, const std::string& answer)
{
    // Converts every row of the found table in its order; a row that does not convert throws out
    // of this helper and fails the test.
    const DayAnswer day = readDayAnswer(market, answer);
    const RecordConverter converter(market, day.table);
    std::vector<std::string> result;
    for (std::size_t row = 0; row < day.table.rows.size(); ++row)
        result.push_back(line(converter.record(row)));
    return result;
}

TEST(DayAnswer, FindsTheTwseQuoteTableByItsFields)
{
    const DayAnswer day = readDayAnswer(Market::Twse, fixture("twse_20230130.json"));
    EXPECT_TRUE(day.hasQuotes);
    EXPECT_EQ(day.date, "20230130");
    EXPECT_EQ(day.table.title, "112年01月30日 每日收盤行情(全部(不含權證、牛熊證))");
    ASSERT_EQ(day.table.rows.size(), 7u);
    EXPECT_EQ(day.table.fields[9], "漲跌(+/-)");
    // Column 9 holds the change sign. Some of these cells carry markup in the fixture, and
    // readDayAnswer must hand back only their text.
    std::vector<std::string> marks;
    for (const auto& row : day.table.rows)
        marks.push_back(row[9]);
    EXPECT_THAT(marks, ElementsAre("+", "-", "+", "", "X", "-", "")) << "the markup's text, however it is written";
}

// The last row traded nothing that day: volume, count and value read 0; open, high, low, close and
// bid print as "-"; the ask 120 and the PER 25.1 are still filled. A sign of + becomes ▲ and -
// becomes ▼, X stays X, and an empty sign leaves the mark empty.
TEST(DayAnswer, MapsEveryTwseRowAndLeavesUntradedPricesEmpty)
{
    // StrikeCound (lots) StrikeCound2 StrikePrice open high low close change bid ask PER
    EXPECT_THAT(records(Market::Twse, fixture("twse_20230130.json")),
                ElementsAre("2330 台積電 [▲] 33915.1 52180 1.81538e+10 531 538 530 538 12 537 538 15.05",
                            "1101 台泥 [▼] 12034.9 6105 4.72509e+08 39 39.3 38.4 38.9 0.15 38.85 38.9 20.12",
                            "2317 鴻海 [▲] 20771.3 12713 2.11524e+09 101 102.5 100.5 102 3.5 101.5 102 10.48",
                            "0050 元大台灣50 [] 8431.2 7002 1.03691e+09 122.5 123.25 122.05 123 0 122.95 123 0",
                            "2881 富邦金 [X] 15700.1 9871 9.45101e+08 60.1 60.5 59.8 60.2 0 60.1 60.2 9.65",
                            "00632R 元大台灣50反1 [▼] 31024 4118 1.18512e+08 3.83 3.84 3.8 3.81 0.05 3.8 3.81 0",
                            "9958 世紀鋼 [] 0 0 0 - - - - 0 - 120 25.1"));
}

TEST(DayAnswer, MapsTpexChangesToMarksAndUnsignedChanges)
{
    // Here the mark follows the sign of TPEx's change while the number stays unsigned (6488 shows
    // ▼ with 0.23). An X row has no change number, and PER is "-" in every row.
    EXPECT_THAT(records(Market::Tpex, fixture("tpex_20230130.json")),
                ElementsAre("6488 環球晶 [▼] 1204.33 1302 5.64731e+08 470 472 466.5 468 0.23 467.5 468 -",
                            "730001 元大6A購01 [▲] 12 4 6360 0.5 0.56 0.5 0.55 0.05 0.54 0.55 -",
                            "8069 元太 [X] 5203.1 4012 1.09165e+09 208 211 207.5 210.5 - 210 210.5 -",
                            "006201 元大富櫃50 [] 88 31 1.42472e+06 16.15 16.25 16.1 16.2 0 16.15 16.2 -",
                            "5483 中美晶 [] 0 0 0 - - - - - - - -"));
}

TEST(DayAnswer, ColumnsAreFoundByWhatTheirCaptionsMeanAndOnlyThePricesAreNeeded)
{
    // The captions come in another order and most columns are absent, yet each present column
    // lands in its field. With no name column the name stays empty, and every absent field prints
    // "-".
    const std::string answer =
        R"j({"stat":"OK","date":"20230130","tables":[{"fields":["收盤價","股票代號","最高價","最低價","開盤價","成交股數(股)","最後買價"],)j"
        R"("data":[["538.00","2330","538.00","530.00","531.00","33,915,066","537.00"]]}]})";
    EXPECT_THAT(records(Market::Twse, answer), ElementsAre("2330  [] 33915.1 - - 531 538 530 538 - 537 - -"));
}

TEST(DayAnswer, ADayWithoutTradingHasNoQuotes)
{
    EXPECT_FALSE(readDayAnswer(Market::Twse, fixture("twse_no_trading.json")).hasQuotes);
    EXPECT_FALSE(readDayAnswer(Market::Tpex, fixture("tpex_no_trading.json")).hasQuotes);
    // A stat other than OK counts as a day without quotes even when tables are present, while an
    // OK answer lacking the quote table is refused in the next test.
    EXPECT_FALSE(readDayAnswer(Market::Twse, R"({"stat":"OK?","tables":[{},{}]})").hasQuotes);
}

TEST(DayAnswer, AnythingElseIsRefusedWithAReason)
{
    // Each case gives the market, the answer and a part of the AnswerError message, and an answer
    // that reads without throwing counts as a failure. A JSON array is refused with the same
    // reason as an HTML page, and captions that do not make up the quote table are refused even
    // under stat OK.
    const struct {
        Market market;
        std::string answer;
        const char* reason;
    } cases[] = {
        {Market::Twse, "<html><body>FOR SECURITY REASONS</body></html>", "不是 JSON"},
        {Market::Twse, "[1, 2]", "不是 JSON"},
        {Market::Twse, R"({"stat":"OK","date":"20230130","tables":[{"fields":["證券代號"],"data":[]}]})", "沒有每日收盤行情表"},
        {Market::Tpex, R"({"stat":"ok","tables":[{"fields":["代號","名稱","收盤"],"data":[["1","x","2"]]}]})", "沒有每日收盤行情表"},
    };
    for (const auto& c : cases) {
        try {
            readDayAnswer(c.market, c.answer);
            ADD_FAILURE() << c.answer;
        } catch (const AnswerError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.answer;
        }
    }
}

TEST(DayAnswer, ACellThatIsNoNumberNamesTheCodeTheColumnAndTheText)
{
    std::string answer = fixture("twse_20230130.json");
    // Replaces the eight characters of the first row's "538.00" close, found by the marked-up cell
    // that follows it, with a value holding a full-width digit.
    answer.replace(answer.find("\"538.00\",\"<p style= color:red>"), 8, "\"5３8.0\"");
    // The answer still reads and the converter still builds, because cells are checked only when a
    // row is converted.
    const DayAnswer day = readDayAnswer(Market::Twse, answer);
    const RecordConverter converter(Market::Twse, day.table);
    try {
        converter.record(0);
        FAIL() << "a close of 5３8.0";
    } catch (const AnswerError& error) {
        // The message names the row's code, the column's caption and the cell's text as it stood.
        EXPECT_STREQ(error.what(), "證券 2330 的「收盤價」不是數字：「5３8.0」");
    }
    EXPECT_EQ(converter.code(1), "1101") << "the other rows still read";
}

}  // namespace
