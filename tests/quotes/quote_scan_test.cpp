/*
 * Runs scanQuotePage over hand-built pages of exchange HTML lines and checks which trade records
 * it appends and what it reports to the window and to the table's listeners. The fixture opens a
 * stock list of three codes and an empty trade table with a TableEvents listener. Each test builds
 * a Page, runs scan, then reads the records back as "date code volume". A tables::Error comes back
 * as its message in place of "done".
 */
#include "tests/support/big5.h"
#include "tests/support/table_events.h"
#include "quotes/quote_scan.h"
#include "tables/errors.h"
#include "tables/trade_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quotes;
using namespace tables;
using testing::ElementsAre;

namespace {

// Converts the text to code page 950 and wraps it in ordinary cell markup, so the text sits
// between "size=2>" and "</FONT>".
std::string cell(const char* text)
{
    return "<TD align=right><FONT size=2>" + big5(text) + "</FONT></TD>";
}

// A quote row as the exchange laid it out: the row start and fourteen cells.
std::vector<std::string> quoteRow(const char* code, const char* volume = "1,234", const char* sign = "＋")
{
    // Fifteen lines in all: the row tag at offset 0, the code at 1 and the volume at 3. The sign
    // cell at 10 has a colour attribute, so it holds no "size=2>" marker.
    return {"<TR>",
            cell(code),
            cell("台積電"),
            cell(volume),
            cell("567"),
            cell("12,345,678"),
            cell("61.50"),
            cell("62.00"),
            cell("61.00"),
            cell("61.80"),
            "<TD><FONT size=2 color=red>" + big5(sign) + "</FONT></TD>",
            cell("0.30"),
            cell("61.70"),
            cell("61.80"),
            cell("")};
}

class Page {
public:
    Page& add(std::vector<std::string> lines)
    {
        m_text.insert(m_text.end(), lines.begin(), lines.end());
        return *this;
    }
    Page& add(std::string line) { return add(std::vector{std::move(line)}); }
    // The views point into m_text, so they stay valid only while this Page lives and nothing more
    // is added to it.
    std::vector<std::string_view> lines() const { return {m_text.begin(), m_text.end()}; }

private:
    std::vector<std::string> m_text;
};

// The one object serves as both the options and the progress that scan passes in. heard keeps
// every progress call as text, in order, with status texts converted from code page 950 back to
// UTF-8 so tests can compare them with literals.
struct FakeWindow : ImportOptions, ImportProgress {
    std::string tradeDateText() override { return date; }
    bool checkDuplicates() override { return check; }
    void setProgressMaximum(int maximum) override { heard.push_back("max " + std::to_string(maximum)); }
    void setProgressPosition(int position) override { heard.push_back("at " + std::to_string(position)); }
    void setStatusText(const std::string& text) override { heard.push_back(tables::fromCp950(text)); }

    std::string date = "2008/1/5";
    bool check = false;
    std::vector<std::string> heard;
};

class QuoteScanTest : public testing::Test {
protected:
    // Only 2330, 2881 and 1101 are listed; rows with any other code are expected to be passed
    // over.
    QuoteScanTest()
    {
        stocks.open();
        for (const char* code : {"2330", "2881", "1101"}) {
            stocks.append();
            stocks.setText(StockField::StockId, code);
            stocks.post();
        }
        trades.open();
        trades.addListener(&listener);
    }

    std::string scan(const Page& page)
    {
        try {
            scanQuotePage(page.lines(), stocks, trades, window, window);
        } catch (const Error& error) {
            return error.what();
        }
        return "done";
    }

    // Each record as "date code volume".
    std::vector<std::string> records() const
    {
        std::vector<std::string> result;
        for (int row = 0; row < trades.recordCount(); ++row)
            result.push_back(trades.fieldText(row, TradeField::TradeDate) + " " + trades.fieldText(row, TradeField::StockId) +
                             " " + trades.fieldText(row, TradeField::StrikeCound));
        return result;
    }

    Table stocks = makeStockList(RegionalSettings{});
    Table trades = makeTradeTable(RegionalSettings{});
    FakeWindow window;
    TableEvents listener;
};

TEST_F(QuoteScanTest, KeepsTheRowsOfListedCodes)
{
    const Page page = Page().add("<TABLE>").add(quoteRow("2330")).add(quoteRow("9999")).add(quoteRow("1101", "5", "－"));
    EXPECT_EQ(scan(page), "done");
    EXPECT_THAT(records(), ElementsAre("2008/1/5 2330 1,234", "2008/1/5 1101 5"));
    EXPECT_EQ(trades.currentRecord(), 1);
    EXPECT_THAT(window.heard, ElementsAre("max 46", "匯入資料中...", "at 1", "at 16", "at 31", "完成", "at 0"));
    EXPECT_THAT(listener.heard, ElementsAre("reset")) << "one refresh, nothing while paused";

    const auto text = [&](int row, int field) { return fromCp950(trades.fieldText(row, field)); };
    EXPECT_EQ(text(0, TradeField::StockName), "台積電");
    EXPECT_EQ(text(0, TradeField::StrikeCound2), "567");
    EXPECT_EQ(text(0, TradeField::StrikePrice), "12,345,678");
    EXPECT_EQ(text(0, TradeField::OpeningPrice), "61.50");
    EXPECT_EQ(text(0, TradeField::ClosingPrice), "61.80");
    EXPECT_EQ(text(0, TradeField::PriceFluctuation), "▲");
    EXPECT_EQ(text(1, TradeField::PriceFluctuation), "▼");
    EXPECT_EQ(text(0, TradeField::OrderPriseS), "61.80");
    EXPECT_EQ(text(0, TradeField::Per), "0.00");  // an empty cell is 0, not an empty field
}

TEST_F(QuoteScanTest, OnlyABareUpperCaseRowTagStartsARow)
{
    auto blanks = quoteRow("2330");
    // Blanks around the tag still start a row, but the lower-case tag and the tag with attributes
    // do not, so only 2330 is kept.
    blanks[0] = " \t<TR>  ";
    auto lower = quoteRow("2881");
    lower[0] = "<tr>";
    auto attributes = quoteRow("1101");
    attributes[0] = "<TR class=odd>";
    EXPECT_EQ(scan(Page().add(blanks).add(lower).add(attributes)), "done");
    EXPECT_THAT(records(), ElementsAre("2008/1/5 2330 1,234"));
}

TEST_F(QuoteScanTest, TheDuplicateCheckSkipsRowsCollectedForTheSameDateOnly)
{
    const Page page = Page().add(quoteRow("2330")).add(quoteRow("2881"));
    scan(page);
    scan(page);
    EXPECT_EQ(trades.recordCount(), 4) << "without the check a second run doubles the date";

    window.check = true;
    // With the check on, a third run over the same page appends nothing, because both codes are
    // already among the records of 2008/1/5.
    trades.setCurrentRecord(0);
    EXPECT_EQ(scan(page), "done");
    EXPECT_EQ(trades.recordCount(), 4);
    EXPECT_EQ(trades.currentRecord(), 1) << "the first record found for the last row";

    window.date = "2008/1/21";
    scan(Page().add(quoteRow("2881")));
    trades.setCurrentRecord(0);
    trades.edit();
    trades.setText(TradeField::StockId, "2881A");
    trades.post();
    window.date = "2008/1/2";
    // 2008/1/2 holds no 2881 yet, so this row is appended even though 2881 exists for other dates.
    // The next run, on 2008/1/5, adds nothing because records 1 and 3 still hold 2881 for that
    // date.
    EXPECT_EQ(scan(Page().add(quoteRow("2881"))), "done");
    window.date = "2008/1/5";
    EXPECT_EQ(scan(Page().add(quoteRow("2881"))), "done");
    EXPECT_THAT(records(), ElementsAre("2008/1/5 2881A 1,234", "2008/1/5 2881 1,234", "2008/1/5 2330 1,234",
                                       "2008/1/5 2881 1,234", "2008/1/21 2881 1,234", "2008/1/2 2881 1,234"));
}

TEST_F(QuoteScanTest, AFailingCellKeepsTheRecordsBeforeAndDropsItsOwn)
{
    const Page page = Page().add("<TABLE>").add(quoteRow("2330")).add(quoteRow("2881", "--")).add(quoteRow("1101"));
    // The 2881 row's volume "--" fails to convert. The 2330 record stays, the 2881 record is
    // dropped, and the 1101 row is never read.
    EXPECT_EQ(scan(page), "'--' is not a valid floating point value");
    EXPECT_THAT(records(), ElementsAre("2008/1/5 2330 1,234"));
    EXPECT_THAT(listener.heard, ElementsAre("reset"));
    trades.post();
    EXPECT_EQ(trades.recordCount(), 1) << "the half-read record never comes back";
    EXPECT_THAT(window.heard, ElementsAre("max 46", "匯入資料中...", "at 1", "at 0", "")) << "no false 完成";
}

TEST_F(QuoteScanTest, ARowCutShortByTheEndOfThePage)
{
    EXPECT_EQ(scan(Page().add(quoteRow("2330")).add("<TR>")), "List index out of bounds (16)");
    EXPECT_EQ(trades.recordCount(), 1);

    stocks.close();
    EXPECT_EQ(scan(Page().add("x").add("<TR>")), "List index out of bounds (2)") << "whatever the stock list holds";

    stocks.open();
    auto cut = quoteRow("9999");
    cut.resize(5);
    // The cut row has five lines, the tag and four cells. An unlisted code stops the reading after
    // the code cell.
    EXPECT_EQ(scan(Page().add(cut)), "done") << "a row that is not kept reads only its code";
    stocks.append();
    stocks.setText(StockField::StockId, "9999");
    stocks.post();
    EXPECT_EQ(scan(Page().add(cut)), "List index out of bounds (5)");
    EXPECT_EQ(trades.recordCount(), 1);
}

TEST_F(QuoteScanTest, AClosedStockListLetsNothingThrough)
{
    stocks.close();
    EXPECT_EQ(scan(Page().add(quoteRow("2330"))), "done");
    EXPECT_EQ(trades.recordCount(), 0);
}

}  // namespace
