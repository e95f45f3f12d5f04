#include "tests/support/big5.h"
#include "tests/support/table_events.h"
#include "tables/errors.h"
#include "tables/followed_table_file.h"
#include "tables/table_file.h"
#include "tables/trade_tables.h"
#include "tests/support/temp_dir.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tables;
using testing::ElementsAre;

namespace {

const std::string tradeHeader =
    "StockID\tStockName\tStrikeCound\tStrikeCound2\tStrikePrice\tOpeningPrice\tCeilingPrice\tReservePrice\t"
    "ClosingPrice\tPriceFluctuation\tPriceFluctuationPrice\tOrderPriseB\tOrderPriseS\tPER\tTradeDate";

// Every record as its field texts joined by "|", RecId first.
std::vector<std::string> rows(const Table& table)
{
    std::vector<std::string> result;
    for (int row = 0; row < table.recordCount(); ++row) {
        std::string line;
        for (int field = 0; field < table.fieldCount(); ++field)
            line += (field ? "|" : "") + table.fieldText(row, field);
        result.push_back(line);
    }
    return result;
}

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

class TableFileTest : public testing::Test {
protected:
    // Reads content, written to a file, into the stock list.
    std::string readStocks(std::string_view content)
    {
        writeFile(dir.path("StockID"), content);
        return errorOf([&] { readTableFile(stocks, dir.path("StockID")); });
    }

    TempDir dir;
    Table trades = makeTradeTable(RegionalSettings{});
    Table stocks = makeStockList(RegionalSettings{});
};

TEST_F(TableFileTest, TradeTableRoundTrip)
{
    trades.open();
    const auto add = [&](const char* code, const char* name, double volume, double price, const char* sign) {
        trades.append();
        trades.setText(TradeField::TradeDate, "2008/1/5");
        trades.setText(TradeField::StockId, code);
        trades.setText(TradeField::StockName, big5(name));
        trades.setNumber(TradeField::StrikeCound, volume);
        trades.setNumber(TradeField::StrikeCound2, 12345);
        trades.setNumber(TradeField::StrikePrice, 9876543210.0);
        trades.setNumber(TradeField::ClosingPrice, price);
        trades.setText(TradeField::PriceFluctuation, big5(sign));
        trades.setNumber(TradeField::Per, 0);
        trades.post();
    };
    add("2330", "台積電", 52340, 61.456, "▲");
    add("2317", "鴻海", 1234567, 2.675, "▼");
    add("0050", "元大台灣50", 0.5, 55, "");
    setVolumeFormats(trades, "");

    writeTableFile(trades, dir.path("Trade"));
    const std::string file = readFile(dir.path("Trade"));
    EXPECT_EQ(file.substr(0, tradeHeader.size() + 2), tradeHeader + "\r\n");
    EXPECT_THAT(file, testing::HasSubstr("2317\t" + big5("鴻海") + "\t1234567.00\t12345\t9876543210\t\t\t\t2.68\t" +
                                         big5("▼") + "\t\t\t\t0.00\t2008/1/5\r\n"));

    Table copy = makeTradeTable(RegionalSettings{});
    setVolumeFormats(copy, "");
    readTableFile(copy, dir.path("Trade"));
    EXPECT_EQ(copy.currentRecord(), 0);
    EXPECT_THAT(rows(copy), ElementsAre(rows(trades)[0], rows(trades)[1], "3|0050|" + big5("元大台灣50") +
                                            "|0.50|12345|9876543210||||55.00|||||0.00|2008/1/5"));
}

TEST_F(TableFileTest, WritingAnEmptyOrClosedTable)
{
    writeFile(dir.path("Trade"), "old");
    writeTableFile(trades, dir.path("Trade"));
    EXPECT_EQ(readFile(dir.path("Trade")), "old");

    trades.open();
    writeTableFile(trades, dir.path("Trade"));
    EXPECT_EQ(readFile(dir.path("Trade")), tradeHeader + "\r\n");
}

TEST_F(TableFileTest, TabsAndLineBreaksInsideTextsAreSavedAsBlanks)
{
    trades.open();
    trades.append();
    trades.setText(TradeField::StockName, std::string("a\tb\r\nc\0d", 8));
    trades.post();
    writeTableFile(trades, dir.path("Trade"));
    readTableFile(trades, dir.path("Trade"));
    ASSERT_EQ(trades.recordCount(), 1);
    EXPECT_EQ(trades.text(0, TradeField::StockName), "a b  c d");
}

TEST_F(TableFileTest, AFailedWriteKeepsTheOldFile)
{
    const std::string old = "StockID\r\n2330\r\n";
    writeFile(dir.path("Trade"), old);
    trades.open();
    for (int i = 0; i < 1000; ++i) {
        trades.append();
        trades.setText(TradeField::StockName, big5("台灣積體電路製造"));
        trades.post();
    }

    // A file size limit makes the write fail half-way, as a full disk would.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = errorOf([&] { writeTableFile(trades, dir.path("Trade")); });
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(readFile(dir.path("Trade")), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left behind";
    EXPECT_EQ(trades.recordCount(), 1000);
}

TEST_F(TableFileTest, WriteAndReadErrorsNameTheFullPath)
{
    trades.open();
    const auto missing = dir.path("nowhere") / "Trade";
    EXPECT_EQ(errorOf([&] { writeTableFile(trades, missing); }),
              "Cannot create file \"" + missing.string() + "\". No such file or directory");
    EXPECT_EQ(errorOf([&] { readTableFile(trades, missing); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
    EXPECT_TRUE(trades.isOpen());
}

TEST_F(TableFileTest, AFileWithoutLinesChangesNothing)
{
    EXPECT_EQ(readStocks(""), "no error");
    EXPECT_FALSE(stocks.isOpen());
    EXPECT_EQ(readStocks(std::string("\0StockID\r\n2330\r\n", 16)), "no error");
    EXPECT_FALSE(stocks.isOpen());

    EXPECT_EQ(readStocks("StockID\r\n"), "no error");
    EXPECT_TRUE(stocks.isOpen());
    EXPECT_EQ(stocks.recordCount(), 0);
    EXPECT_EQ(stocks.currentRecord(), -1);

    EXPECT_EQ(readStocks("StockID\r\n2330\r\n"), "no error");
    EXPECT_EQ(readStocks(""), "no error");
    EXPECT_EQ(stocks.recordCount(), 1);
}

struct ReadCase {
    const char* name;
    std::string content;
    std::vector<std::string> records;  // StockID|StockName|IssueDate
};

TEST_F(TableFileTest, LinesAndValuesSplitByTheirRules)
{
    const auto nul = std::string(1, '\0');
    const ReadCase cases[] = {
        {"CR LF", "StockID\tStockName\r\n1101\tA\r\n1102\tB\r\n", {"1101|A|", "1102|B|"}},
        {"lone CR and LF", "StockID\r1101\n1102\r\n", {"1101||", "1102||"}},
        {"LF CR is two breaks", "StockID\n\r1101", {"||", "1101||"}},
        {"NUL ends the text", "StockID\r\n1101\r\n11" + nul + "02\r\n1103\r\n", {"1101||", "11||"}},
        {"empty line is an empty record", "StockID\r\n1101\r\n\r\n1102\r\n", {"1101||", "||", "1102||"}},
        {"empty values keep their slots", "StockName\tStockID\r\n\t1101\r\nA\t\r\n", {"1101||", "|A|"}},
        {"one trailing TAB adds no value", "StockID\tStockName\r\n1101\t\r\n", {"1101||"}},
        {"fewer values leave fields empty", "StockID\tStockName\tIssueDate\r\n1101\r\n", {"1101||"}},
        {"names in any case, unknown ones ignored",
         "stockid\tRemark\tRecId\tSTOCKNAME\r\n1101\tx\t99\tA\r\n",
         {"1101|A|"}},
        {"a byte order mark spoils the first name", "\xEF\xBB\xBFStockID\tStockName\r\n1101\tA\r\n", {"|A|"}},
        {"dates in the short date form", "StockID\tIssueDate\r\n1101\t1962/2/9\r\n1102\t 99/12/31 \r\n",
         {"1101||1962/2/9", "1102||1999/12/31"}},
        {"texts cut to width", "StockID\r\n123456789012345678901234\r\n", {"12345678901234567890||"}},
    };
    for (const auto& [name, content, records] : cases) {
        EXPECT_EQ(readStocks(content), "no error") << name;
        std::vector<std::string> read;
        for (int row = 0; row < stocks.recordCount(); ++row)
            read.push_back(stocks.fieldText(row, StockField::StockId) + "|" + stocks.fieldText(row, StockField::StockName) +
                           "|" + stocks.fieldText(row, StockField::IssueDate));
        EXPECT_EQ(read, records) << name;
    }
}

TEST_F(TableFileTest, NumbersReadStrictly)
{
    writeFile(dir.path("Trade"), "StockID\tStrikeCound\tPER\r\nA\t 12.5 \t1E3\r\n");
    readTableFile(trades, dir.path("Trade"));
    EXPECT_EQ(trades.number(0, TradeField::StrikeCound), 12.5);
    EXPECT_EQ(trades.number(0, TradeField::Per), 1000);
}

struct FailingReadCase {
    std::string content;
    std::string error;
};

TEST_F(TableFileTest, AFailingLineStopsTheReadingAndKeepsTheLinesBefore)
{
    const FailingReadCase cases[] = {
        {tradeHeader + "\r\nA\r\nB\tx\t1,234\r\nC\r\n",
         "'1,234' is not a valid floating point value for field '" + big5("成交張數") + "'"},
        {tradeHeader + "\r\nA\r\nB\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n", "List index out of bounds (15)"},
        {"StockID\tStockName\r\nA\r\nB\tx\t\t\r\n", "List index out of bounds (2)"},
        {"StockID\tStrikeCound\r\nA\r\nB\t12..5\r\n",
         "'12..5' is not a valid floating point value for field '" + big5("成交張數") + "'"},
    };
    TableEvents events;
    trades.addListener(&events);
    for (const auto& [content, error] : cases) {
        events.heard.clear();
        writeFile(dir.path("Trade"), content);
        EXPECT_EQ(errorOf([&] { readTableFile(trades, dir.path("Trade")); }), error);
        ASSERT_TRUE(trades.isOpen());
        EXPECT_THAT(events.heard, ElementsAre("reset")) << "notifications resumed once";
        ASSERT_EQ(trades.recordCount(), 1);
        EXPECT_EQ(trades.text(0, TradeField::StockId), "A");
        // The failing line's record is gone for good, even after a later post.
        trades.post();
        EXPECT_FALSE(trades.locate("StockID", {"B"}, Table::LocateMode::Exact));
        EXPECT_EQ(trades.recordCount(), 1);
    }
    trades.removeListener(&events);
    EXPECT_EQ(readStocks("StockID\tIssueDate\r\n1101\t2008/2/30\r\n"), "'2008/2/30' is not a valid date");
}

// Big enough to be read in parts on a machine of several cores: whichever
// part a record falls in, it reads as it would alone, and the first failing
// line in the file wins.
TEST_F(TableFileTest, ABigFileReadsAsOneWhateverItsParts)
{
    constexpr int count = 200000;
    const auto code = [](int n) { return "S" + std::to_string(n % 977); };
    const auto line = [&](int n) {
        return code(n) + "\t" + std::to_string(n) + "\t2008/1/" + std::to_string(1 + n / 10000) + "\r\n";
    };
    std::vector<std::string> lines{"StockID\tStrikeCound\tTradeDate\r\n"};
    for (int n = 0; n < count; ++n)
        lines.push_back(line(n));
    const auto readLines = [&] {
        std::string content;
        for (const std::string& text : lines)
            content += text;
        writeFile(dir.path("Trade"), content);
        return errorOf([&] { readTableFile(trades, dir.path("Trade")); });
    };

    ASSERT_EQ(readLines(), "no error");
    ASSERT_EQ(trades.recordCount(), count);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(trades.text(n, TradeField::StockId), code(n)) << n;
        ASSERT_EQ(trades.number(n, TradeField::StrikeCound), n) << n;
        ASSERT_EQ(trades.number(n, Table::recIdField), n + 1) << n;
        ASSERT_EQ(trades.fieldText(n, TradeField::TradeDate), "2008/1/" + std::to_string(1 + n / 10000)) << n;
        ASSERT_TRUE(trades.isNull(n, TradeField::ClosingPrice)) << n;
    }
    EXPECT_EQ(trades.findAll(TradeField::StockId, "S5").size(), count / 977 + 1);

    lines[150001] = "X\tbad\t2008/1/1\r\n";
    EXPECT_EQ(readLines(), "'bad' is not a valid floating point value for field '" + big5("成交張數") + "'");
    EXPECT_EQ(trades.recordCount(), 150000);
    EXPECT_EQ(trades.text(149999, TradeField::StockId), code(149999));
    EXPECT_FALSE(trades.locate("StockID", {"X"}, Table::LocateMode::Exact));

    lines[50001] = "Y\t1\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n";
    EXPECT_EQ(readLines(), "List index out of bounds (3)");
    EXPECT_EQ(trades.recordCount(), 50000);
}

}  // namespace

TEST(FollowedTableFile, ReadsTheFileAgainOnlyWhenAnotherWriterReplacedIt)
{
    const TempDir dir;
    const auto path = dir.path("Events");
    tables::FollowedTableFile events(tables::makeEventTable(tables::RegionalSettings{}), path);
    const auto codes = [&] {
        std::string codes;
        const tables::Table& table = events.current();
        for (int row = 0; row < table.recordCount(); ++row)
            codes += std::string(table.text(row, tables::EventField::StockId)) + " ";
        return codes;
    };
    EXPECT_EQ(codes(), "") << "no file yet";
    writeFile(path, "StockID\r\n2330\r\n");
    EXPECT_EQ(codes(), "2330 ");
    writeFile(dir.path("new"), "StockID\r\n2330\r\n0050\r\n");
    std::filesystem::rename(dir.path("new"), path);  // as every writer of ours saves
    EXPECT_EQ(codes(), "2330 0050 ");
    std::filesystem::remove(path);
    EXPECT_EQ(codes(), "");
}
