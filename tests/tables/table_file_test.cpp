/*
 * Tests the tab-separated table files: writeTableFile saves a header line of field names and a CR
 * LF line per record, and leaves the old file in place when the write fails. readTableFile reads
 * such files into a Table, whole or in blocks, keeping or dropping each line by its rules and
 * naming each one that does not read whole in the returned problems. The TableFileTest fixture
 * gives each test its own temporary directory, with a trade table and a stock list on default
 * settings, and errorOf turns a call into the text of its Error. The last test follows a file that
 * may appear, be replaced or vanish.
 */
#include "tests/support/big5.h"
#include "tests/support/table_events.h"
#include "tables/errors.h"
#include "tables/followed_table_file.h"
#include "tables/table_file.h"
#include "tables/trade_tables.h"
#include "tables/cp950.h"
#include "tests/support/temp_dir.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tables;
using testing::ElementsAre;

namespace {

// The fifteen trade field names in order, which a written trade file holds as its first line;
// RecId is not among them.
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

// Runs action and gives the text of the Error it throws, or "no error"; any other exception passes
// through.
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
        // Every call overwrites the same StockID file and reads it into the same stocks table, so
        // each call meets what earlier ones left in the table.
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
    // Each number is saved as its field writes it: here the count with two decimals and 2.675 as
    // 2.68. A number never set is an empty value between TABs.
    EXPECT_THAT(file, testing::HasSubstr("2317\t" + big5("鴻海") + "\t1234567.00\t12345\t9876543210\t\t\t\t2.68\t" +
                                         big5("▼") + "\t\t\t\t0.00\t2008/1/5\r\n"));

    Table copy = makeTradeTable(RegionalSettings{});
    setVolumeFormats(copy, "");
    readTableFile(copy, dir.path("Trade"));
    // Reading leaves the first record current.
    EXPECT_EQ(copy.currentRecord(), 0);
    // The copy's rows carry the same texts, RecId included; the third shows the 0.5 count as 0.50
    // and the empty sign as an empty field.
    EXPECT_THAT(rows(copy), ElementsAre(rows(trades)[0], rows(trades)[1], "3|0050|" + big5("元大台灣50") +
                                            "|0.50|12345|9876543210||||55.00|||||0.00|2008/1/5"));
}

TEST_F(TableFileTest, WritingAnEmptyOrClosedTable)
{
    // A table that was never opened writes nothing, so the old file stays; once open, an empty
    // table writes the header alone.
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
    // Eight bytes with the NUL kept; TAB, CR, LF and NUL each turn into one blank, so CR LF leaves
    // two.
    trades.setText(TradeField::StockName, std::string("a\tb\r\nc\0d", 8));
    trades.post();
    writeTableFile(trades, dir.path("Trade"));
    // Reading into the table the file came from replaces its records rather than adding to them.
    readTableFile(trades, dir.path("Trade"));
    ASSERT_EQ(trades.recordCount(), 1);
    EXPECT_EQ(trades.text(0, TradeField::StockName), "a b  c d");
}

TEST_F(TableFileTest, AFailedWriteKeepsTheOldFile)
{
    const std::string old = "StockID\r\n2330\r\n";
    writeFile(dir.path("Trade"), old);
    trades.open();
    // A thousand long names make the file far larger than the 4096-byte limit set below.
    for (int i = 0; i < 1000; ++i) {
        trades.append();
        trades.setText(TradeField::StockName, big5("台灣積體電路製造"));
        trades.post();
    }

    // A file size limit makes the write fail half-way, as a full disk would.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond RLIMIT_FSIZE fails with EFBIG instead of ending the
    // process. The limit and the handler are put back right after the one call, so nothing else is
    // held to 4096 bytes.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = errorOf([&] { writeTableFile(trades, dir.path("Trade")); });
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, "Stream write error \"" + dir.path("Trade").string() + "\". File too large");
    EXPECT_EQ(readFile(dir.path("Trade")), old);
    // Only the old file remains in the directory, and the table in memory is untouched.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left behind";
    EXPECT_EQ(trades.recordCount(), 1000);
}

TEST_F(TableFileTest, WriteAndReadErrorsNameTheFullPath)
{
    trades.open();
    // A path inside a directory that does not exist, so both creating and opening fail with
    // ENOENT.
    const auto missing = dir.path("nowhere") / "Trade";
    EXPECT_EQ(errorOf([&] { writeTableFile(trades, missing); }),
              "Cannot create file \"" + missing.string() + "\". No such file or directory");
    EXPECT_EQ(errorOf([&] { readTableFile(trades, missing); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
    // The failed read leaves the open table open.
    EXPECT_TRUE(trades.isOpen());
}

TEST_F(TableFileTest, AFileWithoutLinesChangesNothing)
{
    // An empty file leaves a closed table closed; a header alone opens it with no records and -1
    // as the current record.
    EXPECT_EQ(readStocks(""), "no error");
    EXPECT_FALSE(stocks.isOpen());
    EXPECT_EQ(readStocks("StockID\r\n"), "no error");
    EXPECT_TRUE(stocks.isOpen());
    EXPECT_EQ(stocks.recordCount(), 0);
    EXPECT_EQ(stocks.currentRecord(), -1);

    EXPECT_EQ(readStocks("StockID\r\n2330\r\n"), "no error");
    // An empty file read into a filled table keeps its record.
    EXPECT_EQ(readStocks(""), "no error");
    EXPECT_EQ(stocks.recordCount(), 1);
}

struct ReadCase {
    const char* name;
    std::string content;
    std::vector<std::string> records;  // StockID|StockName|IssueDate
    std::vector<std::size_t> problemLines;
};

// Every line that does not read whole is named; a line that holds what the
// record needs still makes it, one that holds more or other does not.
TEST_F(TableFileTest, LinesAndValuesSplitByTheirRulesAndWhatDoesNotReadIsNamed)
{
    // A one-byte string holding NUL, since a literal would end at it when joined with +.
    const auto nul = std::string(1, '\0');
    const ReadCase cases[] = {
        {"CR LF", "StockID\tStockName\r\n1101\tA\r\n1102\tB\r\n", {"1101|A|", "1102|B|"}, {}},
        {"lone CR and LF", "StockID\r1101\n1102\r\n", {"1101||", "1102||"}, {}},
        {"empty lines hold nothing", "StockID\n\r1101\r\n\r\n1102\r\n", {"1101||", "1102||"}, {}},
        {"empty values keep their slots", "StockName\tStockID\r\n\t1101\r\nA\t\r\n", {"1101||", "|A|"}, {}},
        {"one trailing TAB adds no value", "StockID\r\n1101\t\r\n", {"1101||"}, {2}},
        {"fewer values leave fields empty", "StockID\tStockName\tIssueDate\r\n1101\r\n", {"1101||"}, {2}},
        {"more values make no record", "StockID\r\n1101\tx\r\n1102\r\n", {"1102||"}, {2}},
        {"names in any case; one that names no field is a column lost",
         "stockid\tRemark\tRecId\tSTOCKNAME\r\n1101\tx\t99\tA\r\n", {"1101|A|"}, {1}},
        {"no header: read as the fields in order", "1101\tTW1\tA\t\t\t1962/2/9\r\n", {"1101|A|1962/2/9"}, {1}},
        {"a value that does not convert makes no record", "StockID\tIssueDate\r\n1101\t2008/2/30\r\n1102\t\r\n",
         {"1102||"}, {2}},
        {"bytes that are no Big5", "StockID\tStockName\r\n1101\t\x80\r\n", {"1101|\x80|"}, {2}},
        {"a torn last line", "StockID\r\n1101\r\n11", {"1101||"}, {3}},
        {"a NUL ends the text", "StockID\r\n1101\r\n11" + nul + "02\r\n1103\r\n", {"1101||"}, {3}},
        {"a NUL after a whole line", "StockID\r\n1101\r\n" + nul + "1103\r\n", {"1101||"}, {2}},
        {"dates in the short date form", "StockID\tIssueDate\r\n1101\t1962/2/9\r\n1102\t 99/12/31 \r\n",
         {"1101||1962/2/9", "1102||1999/12/31"}, {}},
        {"texts cut to width", "StockID\r\n123456789012345678901234\r\n", {"12345678901234567890||"}, {}},
    };
    // Read whole, and a few bytes at a time, so that every line break, CR LF
    // and NUL also falls at the end or the start of a block.
    for (const std::size_t blockBytes : {FileBlocks::defaultBlockBytes, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
        for (const auto& [name, content, records, problemLines] : cases) {
            writeFile(dir.path("StockID"), content);
            const TableFileReading reading = readTableFile(stocks, dir.path("StockID"), blockBytes);
            // The hash covers the bytes of the file, whatever the block size.
            EXPECT_EQ(reading.file.hash, contentHashOf(content)) << name << ", blocks of " << blockBytes;
            std::vector<std::string> read;
            for (int row = 0; row < stocks.recordCount(); ++row)
                read.push_back(stocks.fieldText(row, StockField::StockId) + "|" + stocks.fieldText(row, StockField::StockName) +
                               "|" + stocks.fieldText(row, StockField::IssueDate));
            EXPECT_EQ(read, records) << name << ", blocks of " << blockBytes;
            std::vector<std::size_t> lines;
            for (const LineProblem& problem : reading.problems)
                lines.push_back(problem.line);
            // The expected lists name each line once, so repeats of one line next to each other
            // are merged.
            lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
            EXPECT_EQ(lines, problemLines) << name << ", blocks of " << blockBytes;
        }
    }
}

TEST_F(TableFileTest, NumbersReadStrictly)
{
    // Blanks around a number and an exponent are taken, as parseNumber takes them.
    writeFile(dir.path("Trade"), "StockID\tStrikeCound\tPER\r\nA\t 12.5 \t1E3\r\n");
    readTableFile(trades, dir.path("Trade"));
    EXPECT_EQ(trades.number(0, TradeField::StrikeCound), 12.5);
    EXPECT_EQ(trades.number(0, TradeField::Per), 1000);
}

// Counts and prices are held in 32-bit fixed point while they fit; a number
// that does not fit turns its column into doubles, wherever it comes in the
// file or from an edit, and every number reads back bit for bit.
TEST_F(TableFileTest, EveryNumberComesBackAsItWasWhateverItsForm)
{
    // In hundredths, 21474836.47 is 2147483647, the largest signed 32-bit value, and 21474836.48
    // is one past it. The remaining texts check a fraction that is no exact binary value, the sign
    // of zero, an exponent and blanks.
    const std::vector<std::string> numbers = {"580.5", "0.01",  "21474836.47", "21474836.48", "1.005",
                                              "-0",    "-12.5", "3",           "1E3",         " 7.25 "};
    std::string content = "StockID\tStrikeCound\tClosingPrice\r\n";
    for (std::size_t row = 0; row < numbers.size(); ++row)
        content += "A" + std::to_string(row) + "\t" + numbers[row] + "\t" + numbers[row] + "\r\n";
    writeFile(dir.path("Trade"), content);
    // Bits are compared so that -0 must come back as -0, not 0.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    // With 16-byte blocks, the number that does not fit arrives in a later block than the first
    // records.
    for (const std::size_t blockBytes : {std::size_t{16}, FileBlocks::defaultBlockBytes}) {
        ASSERT_TRUE(readTableFile(trades, dir.path("Trade"), blockBytes).whole());
        for (int row = 0; row < trades.recordCount(); ++row) {
            const double expected = *parseNumber(numbers[static_cast<std::size_t>(row)], '.');
            EXPECT_EQ(bits(trades.number(row, TradeField::StrikeCound)), bits(expected)) << numbers[row];
            EXPECT_EQ(bits(trades.number(row, TradeField::ClosingPrice)), bits(expected)) << numbers[row];
        }
    }

    // Record B has no closing price; setting 1e10 / 3 in an edit must turn the column to doubles
    // after the read.
    writeFile(dir.path("Trade"), "StockID\tClosingPrice\r\nA\t580.5\r\nB\r\n");
    readTableFile(trades, dir.path("Trade"));
    trades.setCurrentRecord(1);
    trades.edit();
    trades.setNumber(TradeField::ClosingPrice, 1e10 / 3);
    trades.post();
    // insert puts the new record at the current position, so B moves to row 2, as the checks below
    // show.
    trades.insert();
    trades.setNumber(TradeField::ClosingPrice, 0.25);
    trades.post();
    EXPECT_EQ(trades.number(0, TradeField::ClosingPrice), 580.5);
    EXPECT_EQ(trades.number(1, TradeField::ClosingPrice), 0.25);
    EXPECT_EQ(trades.number(2, TradeField::ClosingPrice), 1e10 / 3);
    trades.setCurrentRecord(1);
    // Deleting row 1 moves B back to row 1 with its double intact.
    trades.deleteRecord();
    EXPECT_EQ(trades.number(1, TradeField::ClosingPrice), 1e10 / 3);
}

TEST_F(TableFileTest, ALineThatDoesNotConvertIsNamedByItsOwnErrorAndTheOthersRead)
{
    // A and C hold one value against fifteen header names, which is named but still reads; B's
    // count "1,234" does not convert, so B is dropped.
    writeFile(dir.path("Trade"), tradeHeader + "\r\nA\r\nB\tx\t1,234\r\nC\r\n");
    TableEvents events;
    trades.addListener(&events);
    const TableFileReading reading = readTableFile(trades, dir.path("Trade"));
    trades.removeListener(&events);
    // The read holds notifications back and sends one "reset", not one per record.
    EXPECT_THAT(events.heard, ElementsAre("reset")) << "notifications resumed once";
    ASSERT_EQ(reading.problems.size(), 3) << "A and C hold fewer values than the header names";
    EXPECT_EQ(reading.problems[1].line, 3);
    EXPECT_EQ(reading.problems[1].cause, "'1,234' is not a valid floating point value for field '" + big5("成交張數") + "'");
    // RecIds are given in the order records are made, so C gets 2.
    EXPECT_THAT(rows(trades), ElementsAre(testing::StartsWith("1|A|"), testing::StartsWith("2|C|")));
    EXPECT_THAT(fromCp950(problemsText(dir.path("Trade"), reading.problems)),
                testing::StartsWith("「" + dir.path("Trade").string() + "」第 2 行：有 1 個值，標題列有 15 個欄位；第 3 行：'1,234'"));
}

// Big enough to be read in blocks, and in parts on a machine of several
// cores: whichever
// part a record falls in, it reads as it would alone, and a line that does
// not read is named by its place in the file.
TEST_F(TableFileTest, ABigFileReadsAsOneWhateverItsParts)
{
    constexpr int count = 400000;
    const auto code = [](int n) { return "S" + std::to_string(n % 977); };
    const auto date = [](int n) { return "2008/1/" + std::to_string(1 + n / 20000); };
    const auto line = [&](int n) { return code(n) + "\t" + std::to_string(n) + "\t" + date(n) + "\r\n"; };
    // lines[0] is the header, so lines[k] holds record n = k - 1 on file line k + 1.
    std::vector<std::string> lines{"StockID\tStrikeCound\tTradeDate\r\n"};
    for (int n = 0; n < count; ++n)
        lines.push_back(line(n));
    // In blocks of some 45,000 lines, and in one block of two parts.
    const auto readLines = [&](std::size_t blockBytes) {
        std::string content;
        for (const std::string& text : lines)
            content += text;
        writeFile(dir.path("Trade"), content);
        return readTableFile(trades, dir.path("Trade"), blockBytes);
    };

    ASSERT_TRUE(readLines(1 << 20).whole());
    ASSERT_EQ(trades.recordCount(), count);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(trades.text(n, TradeField::StockId), code(n)) << n;
        ASSERT_EQ(trades.number(n, TradeField::StrikeCound), n) << n;
        ASSERT_EQ(trades.number(n, Table::recIdField), n + 1) << n;
        ASSERT_EQ(trades.fieldText(n, TradeField::TradeDate), date(n)) << n;
        // Closing prices the file lacks stay null, not zero.
        ASSERT_TRUE(trades.isNull(n, TradeField::ClosingPrice)) << n;
    }
    // Codes repeat every 977 records; 400000 = 409 × 977 + 407, and 5 ≤ 407, so "S5" matches 410
    // records, count / 977 + 1.
    EXPECT_EQ(trades.findAll(TradeField::StockId, "S5").size(), count / 977 + 1);

    // The "Y" line holds more values than the three names and the "X" line a count that does not
    // convert, so both are named and dropped. Record 380000's 0.5 still reads and turns the column
    // to doubles late in the file.
    lines[50001] = "Y\t1\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n";
    lines[150001] = "X\tbad\t2008/1/1\r\n";
    lines[380001] = code(380000) + "\t0.5\t" + date(380000) + "\r\n";  // no whole count: the column turns to doubles
    for (const std::size_t blockBytes : {std::size_t{1} << 20, FileBlocks::defaultBlockBytes}) {
        const TableFileReading reading = readLines(blockBytes);
        ASSERT_EQ(reading.problems.size(), 2) << blockBytes;
        EXPECT_EQ(reading.problems[0].line, 50002) << blockBytes;
        EXPECT_EQ(reading.problems[1].line, 150002) << blockBytes;
        ASSERT_EQ(trades.recordCount(), count - 2) << blockBytes;
        EXPECT_EQ(trades.text(50000, TradeField::StockId), code(50001)) << "the records after a skipped line close up";
        EXPECT_EQ(trades.text(149999, TradeField::StockId), code(150001));
        // RecIds close up too: the last record, n = 399999, gets RecId count - 2.
        EXPECT_EQ(trades.number(count - 3, Table::recIdField), count - 2);
        // Record 379998 is n = 380000, two dropped lines later, with its 0.5.
        EXPECT_EQ(trades.number(379998, TradeField::StrikeCound), 0.5);
        EXPECT_EQ(trades.number(379997, TradeField::StrikeCound), 379999);
        EXPECT_EQ(trades.number(count - 3, TradeField::StrikeCound), count - 1);
        EXPECT_FALSE(trades.locate("StockID", {"X"}, Table::LocateMode::Exact));
    }
}

}  // namespace

TEST(FollowedTableFile, ReadsTheFileAgainOnlyWhenAnotherWriterReplacedIt)
{
    const TempDir dir;
    const auto path = dir.path("Events");
    // current() gives the table as the file now holds it: empty while there is no file, and the
    // new records once a file appears or is replaced by a rename.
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
    // Removing the file empties the table again.
    EXPECT_EQ(codes(), "");
}
