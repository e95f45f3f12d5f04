// The directory kept from the day answers, and the watch list edited against it.
#include "watch/code_entry.h"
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

// Market names as the directory and the stock list hold them, in code page 950.
const std::string listed = tables::toCp950("上市");
const std::string otc = tables::toCp950("上櫃");

// Builds a day's entry with the name converted to code page 950; kind and industry stay empty, as
// in a day's answer.
watch::SeenSecurity seen(const char* code, const char* name, const std::string& market)
{
    return {code, tables::toCp950(name), market};
}

// Renders an entry as name, market and day of month, converted back to UTF-8 so the expectations
// are readable. A missing date shows as -, an unknown code as none.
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
    // Days are noted out of order (June 2, then 4, then 3) to check that the latest day wins
    // whatever the order of collection.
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
    // Three distinct codes, although 1101 is named twice on June 3.
    EXPECT_EQ(directory.recordCount(), 3);
}

// A day's name must survive a later ISIN list, while the list adds kinds, new codes and
// industries.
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
    // 2330 already has a dated row, so only its kind and industry are taken; 0050 is new and gets
    // no date.
    watch::noteListing(directory, {etf, share});
    EXPECT_EQ(describe(directory, "2330"), "台積電 上市 2") << "a trading day's name stays";
    EXPECT_EQ(tables::fromCp950(watch::entryOf(directory, "2330")->kind), "股票");
    EXPECT_EQ(describe(directory, "0050"), "元大台灣50 上市 -") << "listed, not yet named by a day";
    // A later day rewrites name, market and date but leaves Kind, which setEntry does not touch.
    watch::noteDay(directory, 2025y / 6 / 3, {seen("0050", "元大台灣50", listed)});
    EXPECT_EQ(tables::fromCp950(watch::entryOf(directory, "0050")->kind), "ETF") << "a day keeps the kind";
    // Clearing the industry stands for a list without that column.
    share.industry.clear();
    watch::noteListing(directory, {share});
    EXPECT_EQ(tables::fromCp950(directory.text(directory.findAll(tables::DirectoryField::StockId, "2330").front(),
                                               tables::DirectoryField::Industry)),
              "半導體業")
        << "a list without the industry column leaves it as it was";
}

// Two keepDay calls stand for two writers; each rereads the file, so the second keeps what the
// first wrote.
TEST(Directory, EachWriterKeepsWhatAnotherKeptMeanwhile)
{
    const TempDir folder;
    const watch::DirectoryFile file(folder.path());
    file.keepDay(2025y / 6 / 2, {seen("2330", "台積電", listed)});
    file.keepDay(2025y / 6 / 2, {seen("6488", "環球晶", otc)});  // another writer, the other market
    const tables::Table directory = file.read().table;
    EXPECT_EQ(describe(directory, "2330"), "台積電 上市 2");
    EXPECT_EQ(describe(directory, "6488"), "環球晶 上櫃 2");
    // The rewritten file carries the full six-column header with CRLF line endings.
    EXPECT_THAT(readFile(folder.path("Securities")), HasSubstr("StockID\tStockName\tMarket\tLastSeen\tKind\tIndustry\r\n"));
}

TEST(Directory, ADamagedFileServesWhatReadsAndIsRebuilt)
{
    const TempDir folder;
    const watch::DirectoryFile file(folder.path());
    const std::string header = "StockID\tStockName\tMarket\tLastSeen\r\n";
    writeFile(folder.path("Securities"), header + "2330\t\t\t2025/6/2\r\n6488\t\t\t2025/6/2\tx\r\n1101\t\t\t2025/6/2\r\n");
    tables::DerivedTable read = file.read();
    EXPECT_EQ(read.table.recordCount(), 2) << "the bad line skipped, the others serve";
    ASSERT_TRUE(read.notice);
    EXPECT_THAT(tables::fromCp950(*read.notice), HasSubstr("Securities」第 3 行："));
    // Written again with a day, it would lose that line: a copy keeps its bytes.
    const std::string damaged = readFile(folder.path("Securities"));
    // keepDay must set the damaged file aside before rewriting it and say where the copy went.
    const auto notice = file.keepDay(2025y / 6 / 3, {seen("2330", "台積電", listed)});
    ASSERT_TRUE(notice);
    EXPECT_THAT(tables::fromCp950(*notice), HasSubstr("原檔已另存為「Securities.damaged-"));
    // Each set-aside copy must match the damaged bytes exactly; removing it keeps the final file
    // count meaningful.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with("Securities.damaged-")) {
            EXPECT_EQ(readFile(entry.path()), damaged);
            std::filesystem::remove(entry.path());
        }
    }
    // The rewrite keeps 2330 and 1101; the 6488 line survives only in the copy.
    EXPECT_EQ(file.read().table.recordCount(), 2);

    // Bytes that do not read as a table at all; the explicit length keeps the embedded zero byte.
    writeFile(folder.path("Securities"), std::string("\x93\x00\xff random bytes \x81", 18));
    read = file.read();
    // Nothing reads, so the table is empty and the whole file is moved aside.
    EXPECT_EQ(read.table.recordCount(), 0);
    ASSERT_TRUE(read.notice);
    EXPECT_THAT(tables::fromCp950(*read.notice), HasSubstr("Securities.damaged-"));
    EXPECT_FALSE(std::filesystem::exists(folder.path("Securities"))) << "set aside, its bytes kept";
    file.keepDay(2025y / 6 / 2, {seen("2330", "台積電", listed)});
    EXPECT_EQ(describe(file.read().table, "2330"), "台積電 上市 2") << "rebuilt by the next collect";
    // Only the rebuilt Securities and the second damaged copy may remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(WatchList, EachCodeStandsAgainstTheDirectoryAndTheDaysCollected)
{
    tables::Table directory = tables::makeDirectoryTable({});
    directory.open();
    // The directory last names 1101 on June 2, and names 2330 and 6488 again on June 16, with 6488
    // now 上市.
    watch::noteDay(directory, 2025y / 6 / 2, {seen("2330", "台積電", listed), seen("6488", "環球晶", otc), seen("1101", "台泥", listed)});
    watch::noteDay(directory, 2025y / 6 / 16, {seen("2330", "台積電", listed), seen("6488", "環球晶", listed)});
    std::vector<sys_days> tradeDays;
    for (int day = 2; day <= 16; ++day)
        tradeDays.push_back(2025y / 6 / day);  // 15 days; 1101 is not named after the 2nd

    // The stock list keeps the market in StockKind.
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
    // 1101 has a blank name and market; 2331 is unknown to the directory.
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
        // 2330's list name differs, 6488's market differs, and 1101 has been absent from the 3rd
        // through the 16th.
        const watch::Standing standing = watch::standingOf(stocks, c.row, directory, tradeDays);
        EXPECT_EQ(standing.newName, c.newName) << c.row;
        EXPECT_EQ(standing.newMarket, c.newMarket) << c.row;
        EXPECT_EQ(standing.daysAbsent, c.daysAbsent) << c.row;
        // Only 1101's 14 days reach the warning threshold.
        EXPECT_EQ(standing.possiblyDelisted(), c.daysAbsent >= 10) << c.row;
        EXPECT_EQ(standing.unknown, c.unknown) << c.row;
    }
}

// Each test gets a fresh folder and a directory naming 2330 as 上市 and 6488 as 上櫃 on June 2. folder
// is declared before list, whose initializer uses its path; members are built in declaration
// order.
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
    // A list with only the StockID column; the first change rewrites it in the full layout.
    writeFile(folder.path("StockID"), "StockID\r\n6488\r\n");
    EXPECT_EQ(list.add("2330", directory), Added::Added);
    EXPECT_EQ(list.add("2330", directory), Added::AlreadyListed) << "typed twice, added once";
    // 2331 is not in the directory, so the file does not change.
    EXPECT_EQ(list.add("2331", directory), Added::Unknown);
    const std::string saved = readFile(folder.path("StockID"));
    // 6488 is filled too, since fillBlanks covers every row and not only the added one.
    EXPECT_EQ(tables::fromCp950(saved), "StockID\tStockIDEh\tStockName\tStockType\tStockKind\tIssueDate\r\n"
                                        "6488\t\t環球晶\t\t上櫃\t\r\n"
                                        "2330\t\t台積電\t\t上市\t\r\n")
        << "the blanks filled from where each code was found";

    // Read back and written again: the same bytes.
    tables::Table stocks = list.read();
    // Reading the saved list and writing it again must reproduce its bytes.
    tables::writeTableFile(stocks, folder.path("again"));
    EXPECT_EQ(readFile(folder.path("again")), saved);

    // Added although unknown, with every other column blank.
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
    // The user's own name and market for 6488 differ from the directory's.
    writeFile(folder.path("StockID"), tables::toCp950("StockID\tStockName\tStockKind\r\n6488\t環球晶圓\t上市\r\n"));
    list.add("2330", directory);
    EXPECT_THAT(tables::fromCp950(readFile(folder.path("StockID"))), HasSubstr("6488\t\t環球晶圓\t\t上市\t\r\n"))
        << "another change keeps the user's name and market";
    // Only takeNews replaces them.
    list.takeNews("6488", directory);
    EXPECT_THAT(tables::fromCp950(readFile(folder.path("StockID"))), HasSubstr("6488\t\t環球晶\t\t上櫃\t\r\n"));
}

TEST_F(WatchListFileTest, AListThatDoesNotReadWholeIsNamedAndNeverWritten)
{
    const std::string header = "StockID\tStockName\tIssueDate\r\n";
    const struct {
        const char* name;
        std::string file;
        const char* named;
    } cases[] = {
        {"a date that is no date", header + "2330\t\t2020/1/1\r\n6488\t\tsoon\r\n", "第 3 行"},
        {"no header line", "2330\t" + tables::toCp950("台積電") + "\t\r\n1101\r\n", "第 1 行：第一行不是標題列（沒有 StockID 欄）。"},
        {"saved as UTF-8", header + "2330\t台積電\t\r\n", "第 2 行：是 UTF-8 編碼"},
        {"another field count", header + "2330\t\t\r\n6488\r\n1101\t\t\t\t\r\n", "第 3 行：有 1 個值"},
        {"a torn last line", header + "2330\t\t\r\n6488\t", "第 3 行：最後一行沒有換行結尾"},
        {"a column the list does not keep", "StockID\tRemark\r\n2330\tmine\r\n", "第 1 行：標題列有不是欄位名稱的欄"},
    };
    for (const auto& c : cases) {
        // Each case writes its file over the previous one.
        writeFile(folder.path("StockID"), c.file);
        try {
            list.read();
            ADD_FAILURE() << c.name << ": read whole";
        } catch (const tables::Error& error) {
            EXPECT_THAT(tables::fromCp950(error.what()), HasSubstr(c.named)) << c.name;
            EXPECT_THAT(tables::fromCp950(error.what()), HasSubstr("不會改寫它")) << c.name;
        }
        // add and remove must fail the same way, and the file must keep its bytes.
        EXPECT_THROW(list.add("2330", directory), tables::Error) << c.name;
        EXPECT_THROW(list.remove("2330"), tables::Error) << c.name;
        EXPECT_EQ(readFile(folder.path("StockID")), c.file) << c.name;
    }
}

TEST_F(WatchListFileTest, AnEditKeepsTheFilesModeAndNeverReplacesAReadOnlyOne)
{
    // An empty file, not a missing one.
    writeFile(folder.path("StockID"), "");
    EXPECT_EQ(list.add("2330", directory), watch::WatchListFile::Added::Added) << "an empty file is an empty list";
    // A mode the replacement must carry over.
    std::filesystem::permissions(folder.path("StockID"), std::filesystem::perms(0640));
    list.add("6488", directory);
    EXPECT_EQ(std::filesystem::status(folder.path("StockID")).permissions(), std::filesystem::perms(0640));

    // With the file read-only, the list must not be replaced, the error must say so, and both
    // content and mode stay as they were.
    std::filesystem::permissions(folder.path("StockID"), std::filesystem::perms(0444));
    const std::string before = readFile(folder.path("StockID"));
    try {
        list.remove("2330");
        ADD_FAILURE() << "replaced a read-only list";
    } catch (const tables::Error& error) {
        EXPECT_THAT(tables::fromCp950(error.what()), HasSubstr("是唯讀檔案"));
    }
    EXPECT_EQ(readFile(folder.path("StockID")), before);
    EXPECT_EQ(std::filesystem::status(folder.path("StockID")).permissions(), std::filesystem::perms(0444));
}

}  // namespace

namespace {

TEST(CodeEntry, CodesAreTakenAsPeopleTypeAndPasteThem)
{
    // Full-width digits and letters, a leading blank, a tab with a trailing ideographic space, a
    // name left as typed, and empty input.
    const struct {
        const char* typed;
        const char* clean;
    } cases[] = {
        {"00679b", "00679B"}, {"２４５４", "2454"}, {"2881a", "2881A"}, {" 2884", "2884"},
        {"\t００６７９ｂ\u3000", "00679B"}, {"台積電 ", "台積電"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(watch::cleanCode(c.typed), c.clean) << c.typed;
    // Newlines, a tab, a comma with a blank, an ideographic space and a blank line all separate
    // entries; the blank line's empty entry is dropped.
    EXPECT_THAT(watch::entriesIn("2330\r\n2317\n0050\t6488, 00679b 穩懋\u3000\n\n"),
                testing::ElementsAre("2330", "2317", "0050", "6488", "00679B", "穩懋"))
        << "a pasted column, row or list: every code, none joined";
}

TEST(CodeEntry, AnExactNameFindsItsCode)
{
    tables::Table directory = tables::makeDirectoryTable({});
    directory.open();
    // 030001's name contains 穩懋 but is not exactly it, so only 3105 matches the name.
    watch::noteDay(directory, 2025y / 6 / 2,
                   {seen("3105", "穩懋", otc), seen("030001", "穩懋元大54購01", otc), seen("2330", "台積電", listed)});
    EXPECT_EQ(watch::codeFor("穩懋", directory), "3105") << "the name itself, whatever warrants hold it";
    // Full-width digits are cleaned to the code before the lookup.
    EXPECT_EQ(watch::codeFor("２３３０", directory), "2330");
    EXPECT_EQ(watch::codeFor("穩", directory), std::nullopt) << "a part of a name is no name";
    EXPECT_EQ(watch::codeFor("9999", directory), std::nullopt);
}

}  // namespace
