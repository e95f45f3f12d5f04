// The directory kept from the day answers, and the watch list edited against it.
#include "watch/directory.h"
#include "watch/watch_list.h"

#include "tables/cp950.h"
#include "tables/errors.h"
#include "tables/table_file.h"
#include "tables/trade_tables.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono;
using testing::HasSubstr;

namespace {

const std::string listed = tables::toCp950("上市");
const std::string otc = tables::toCp950("上櫃");

watch::SeenSecurity seen(const char* code, const char* name, const std::string& market)
{
    return {code, tables::toCp950(name), market};
}

std::string describe(const tables::Table& directory, const char* code)
{
    const auto entry = watch::entryOf(directory, code);
    if (!entry)
        return "none";
    return tables::fromCp950(entry->name + " " + entry->market) + " " +
           (entry->lastSeen ? std::to_string(static_cast<unsigned>(year_month_day(*entry->lastSeen).day())) : "-");
}

TEST(Directory, KeepsTheLatestDaysNameAndMarket)
{
    tables::Table directory = tables::makeDirectoryTable({});
    directory.open();
    watch::noteDay(directory, 2025y / 6 / 2, {seen("2330", "台積電", listed), seen("6488", "環球晶", otc)});
    watch::noteDay(directory, 2025y / 6 / 4, {seen("2330", "台灣積體電路", listed), seen("6488", "環球晶", listed)});
    watch::noteDay(directory, 2025y / 6 / 3, {seen("2330", "台積電", listed), seen("1101", "台泥", listed),
                                              seen("1101", "台泥", listed)});
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"2330", "台灣積體電路 上市 4"},  // a new name; the day collected later but older does not undo it
        {"6488", "環球晶 上市 4"},        // moved to the other market
        {"1101", "台泥 上市 3"},          // new, named twice in one answer, kept once
        {"9999", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(directory, c.code), c.expected) << c.code;
    EXPECT_EQ(directory.recordCount(), 3);
}

TEST(Directory, TheIsinListAddsKindsAndCodesButLeavesWhatADayNamed)
{
    tables::Table directory = tables::makeDirectoryTable({});
    directory.open();
    watch::noteDay(directory, 2025y / 6 / 2, {seen("2330", "台積電", listed)});
    auto etf = seen("0050", "元大台灣50", listed);
    etf.kind = tables::toCp950("ETF");
    auto share = seen("2330", "台灣積體電路", listed);
    share.kind = tables::toCp950("股票");
    share.industry = tables::toCp950("半導體業");
    watch::noteListing(directory, {etf, share});
    EXPECT_EQ(describe(directory, "2330"), "台積電 上市 2") << "a trading day's name stays";
    EXPECT_EQ(tables::fromCp950(watch::entryOf(directory, "2330")->kind), "股票");
    EXPECT_EQ(describe(directory, "0050"), "元大台灣50 上市 -") << "listed, not yet named by a day";
    watch::noteDay(directory, 2025y / 6 / 3, {seen("0050", "元大台灣50", listed)});
    EXPECT_EQ(tables::fromCp950(watch::entryOf(directory, "0050")->kind), "ETF") << "a day keeps the kind";
}

TEST(Directory, EachWriterKeepsWhatAnotherKeptMeanwhile)
{
    const TempDir folder;
    const watch::DirectoryFile file(folder.path());
    file.keepDay(2025y / 6 / 2, {seen("2330", "台積電", listed)});
    file.keepDay(2025y / 6 / 2, {seen("6488", "環球晶", otc)});  // another writer, the other market
    const tables::Table directory = file.read();
    EXPECT_EQ(describe(directory, "2330"), "台積電 上市 2");
    EXPECT_EQ(describe(directory, "6488"), "環球晶 上櫃 2");
    EXPECT_THAT(readFile(folder.path("Securities")), HasSubstr("StockID\tStockName\tMarket\tLastSeen\tKind\tIndustry\r\n"));
}

TEST(WatchList, EachCodeStandsAgainstTheDirectoryAndTheDaysCollected)
{
    tables::Table directory = tables::makeDirectoryTable({});
    directory.open();
    watch::noteDay(directory, 2025y / 6 / 2, {seen("2330", "台積電", listed), seen("6488", "環球晶", otc), seen("1101", "台泥", listed)});
    watch::noteDay(directory, 2025y / 6 / 16, {seen("2330", "台積電", listed), seen("6488", "環球晶", listed)});
    std::vector<sys_days> tradeDays;
    for (int day = 2; day <= 16; ++day)
        tradeDays.push_back(2025y / 6 / day);  // 15 days; 1101 is not named after the 2nd

    tables::Table stocks = tables::makeStockList({});
    stocks.open();
    const auto add = [&](const char* code, const char* name, const std::string& market) {
        tables::PendingRecord record(stocks);
        stocks.setText(tables::StockField::StockId, code);
        stocks.setText(tables::StockField::StockName, tables::toCp950(name));
        stocks.setText(tables::StockField::StockKind, market);
        record.post();
    };
    add("2330", "台積", listed);
    add("6488", "環球晶", otc);
    add("1101", "", "");
    add("2331", "", "");
    const struct {
        int row;
        std::optional<std::string> newName;
        std::optional<std::string> newMarket;
        int daysAbsent;
        bool unknown;
    } cases[] = {
        {0, tables::toCp950("台積電"), std::nullopt, 0, false},  // a new name
        {1, std::nullopt, listed, 0, false},                    // moved to the other market
        {2, std::nullopt, std::nullopt, 14, false},             // no news for a blank name; gone 14 days
        {3, std::nullopt, std::nullopt, 0, true},               // a typo, never named
    };
    for (const auto& c : cases) {
        const watch::Standing standing = watch::standingOf(stocks, c.row, directory, tradeDays);
        EXPECT_EQ(standing.newName, c.newName) << c.row;
        EXPECT_EQ(standing.newMarket, c.newMarket) << c.row;
        EXPECT_EQ(standing.daysAbsent, c.daysAbsent) << c.row;
        EXPECT_EQ(standing.possiblyDelisted(), c.daysAbsent >= 10) << c.row;
        EXPECT_EQ(standing.unknown, c.unknown) << c.row;
    }
}

struct WatchListFileTest : testing::Test {
    WatchListFileTest()
    {
        directory.open();
        watch::noteDay(directory, 2025y / 6 / 2, {seen("2330", "台積電", listed), seen("6488", "環球晶", otc)});
    }
    TempDir folder;
    watch::WatchListFile list{folder.path(), tables::RegionalSettings{}};
    tables::Table directory = tables::makeDirectoryTable({});
};

TEST_F(WatchListFileTest, AddsWithTheDirectorysNameAndMarketOnceAndRemoves)
{
    using Added = watch::WatchListFile::Added;
    writeFile(folder.path("StockID"), "StockID\r\n6488\r\n");
    EXPECT_EQ(list.add("2330", directory), Added::Added);
    EXPECT_EQ(list.add("2330", directory), Added::AlreadyListed) << "typed twice, added once";
    EXPECT_EQ(list.add("2331", directory), Added::Unknown);
    const std::string saved = readFile(folder.path("StockID"));
    EXPECT_EQ(tables::fromCp950(saved), "StockID\tStockIDEh\tStockName\tStockType\tStockKind\tIssueDate\r\n"
                                        "6488\t\t環球晶\t\t上櫃\t\r\n"
                                        "2330\t\t台積電\t\t上市\t\r\n")
        << "the blanks filled from where each code was found";

    // Read back and written again: the same bytes.
    tables::Table stocks = list.read();
    tables::writeTableFile(stocks, folder.path("again"));
    EXPECT_EQ(readFile(folder.path("again")), saved);

    EXPECT_EQ(list.add("2331", directory, true), Added::Added) << "when the user insists";
    EXPECT_TRUE(list.remove("6488"));
    EXPECT_FALSE(list.remove("6488"));
    EXPECT_EQ(tables::fromCp950(readFile(folder.path("StockID"))),
              "StockID\tStockIDEh\tStockName\tStockType\tStockKind\tIssueDate\r\n"
              "2330\t\t台積電\t\t上市\t\r\n"
              "2331\t\t\t\t\t\r\n");
}

TEST_F(WatchListFileTest, TakesTheNewsOnlyWhenAsked)
{
    writeFile(folder.path("StockID"), tables::toCp950("StockID\tStockName\tStockKind\r\n6488\t環球晶圓\t上市\r\n"));
    list.add("2330", directory);
    EXPECT_THAT(tables::fromCp950(readFile(folder.path("StockID"))), HasSubstr("6488\t\t環球晶圓\t\t上市\t\r\n"))
        << "another change keeps the user's name and market";
    list.takeNews("6488", directory);
    EXPECT_THAT(tables::fromCp950(readFile(folder.path("StockID"))), HasSubstr("6488\t\t環球晶\t\t上櫃\t\r\n"));
}

TEST_F(WatchListFileTest, ALineThatDoesNotReadIsNamedAndTheFileNeverWritten)
{
    const std::string file = "StockID\tIssueDate\r\n2330\t2020/1/1\r\n6488\tsoon\r\n1101\t\r\n";
    writeFile(folder.path("StockID"), file);
    try {
        list.read();
        ADD_FAILURE() << "read a line that does not read";
    } catch (const tables::Error& error) {
        EXPECT_THAT(tables::fromCp950(error.what()), HasSubstr("「StockID」第 3 行無法讀取："));
    }
    EXPECT_THROW(list.add("2330", directory), tables::Error);
    EXPECT_THROW(list.remove("2330"), tables::Error);
    EXPECT_EQ(readFile(folder.path("StockID")), file);
}

}  // namespace
