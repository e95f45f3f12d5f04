// The trade file shared by several writers: one rule for trade dates, the
// merge that keeps what a table never saw, and the store that knows when
// the file changed behind its table.
#include "tables/atomic_file.h"
#include "tables/cp950.h"
#include "tables/day_file.h"
#include "tables/errors.h"
#include "tables/file_fingerprint.h"
#include "tables/trade_dates.h"
#include "tables/trade_file.h"
#include "tables/trade_merge.h"
#include "tables/trade_store.h"
#include "tables/trade_tables.h"

#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

using namespace tables;
using namespace std::chrono;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Default settings; the tests write trade dates in their year/month/day form.
const RegionalSettings taiwan;

// Records written "date code close", as a test reads them.
Table tradesOf(const std::vector<std::string>& records)
{
    // Each string is split on whitespace, so "2023/1/30 2330 10" gives the date text, the code and
    // a close of 10; a missing close stays 0.
    Table trades = makeTradeTable(taiwan);
    trades.open();
    for (const std::string& record : records) {
        std::istringstream fields(record);
        std::string date, code;
        double close = 0;
        fields >> date >> code >> close;
        PendingRecord pending(trades);
        trades.setText(TradeField::TradeDate, date);
        trades.setText(TradeField::StockId, code);
        trades.setNumber(TradeField::ClosingPrice, close);
        pending.post();
    }
    return trades;
}

// Turns rows back into the "date code close" form; the stream prints 10.0 as "10", so the result
// compares with what tradesOf was given.
std::vector<std::string> recordsOf(const Table& trades)
{
    std::vector<std::string> records;
    for (int row = 0; row < trades.recordCount(); ++row) {
        std::ostringstream record;
        record << trades.text(row, TradeField::TradeDate) << ' ' << trades.text(row, TradeField::StockId) << ' '
               << trades.number(row, TradeField::ClosingPrice);
        records.push_back(record.str());
    }
    return records;
}

TEST(TradeDates, OneDateWhateverFormItsTextHas)
{
    // A day-first short-year format with '.' for dates, used to show that a date reads the same
    // under different settings.
    RegionalSettings german{"dd.MM.yy", '.', ',', '.', 2};
    const sys_days day = 2023y / 1 / 30;
    const struct {
        const char* text;
        const RegionalSettings& settings;
        std::optional<sys_days> date;
    } cases[] = {
        {"2023/1/30", taiwan, day},  {"2023/01/30", taiwan, day},  {" 2023 / 1 / 30 ", taiwan, day},
        {"30.01.23", german, day},   {"2023/1/30", german, day},   {"2023.1.30", german, day},
        {"2023/2/30", taiwan, {}},   {"", taiwan, {}},             {"三十日", taiwan, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readTradeDate(c.text, c.settings), c.date) << c.text;

    const Table trades = tradesOf({"2023/1/30 2330 1", "2023/1/9 2330 1", "2023/01/30 1101 1", "bad 2317 1"});
    // Dates are compared as days, not as text, so "2023/01/30" at row 2 matches and the row dated
    // "bad" does not.
    EXPECT_THAT(recordsOfDate(trades, day), ElementsAre(0, 2));
    EXPECT_EQ(latestTradeDate(trades), day);
    // When no row holds a readable date, there is no latest date.
    EXPECT_EQ(latestTradeDate(tradesOf({"bad 2317 1"})), std::nullopt);
}

TEST(TradeMerge, KeepsWhatTheTableNeverSawAndLetsTheTablesOwnRecordsWin)
{
    const struct {
        const char* name;
        std::vector<std::string> seen;   // the file when the table last read or wrote it
        std::vector<std::string> table;  // the table now
        std::vector<std::string> file;   // the file now
        std::vector<std::string> merged;
    } cases[] = {
        {"only in the file", {"2023/1/30 2330 10"}, {"2023/1/30 2330 10"},
         {"2023/1/30 2330 10", "2023/1/31 2330 11", "2023/1/31 1101 30"},
         {"2023/1/30 2330 10", "2023/1/31 2330 11", "2023/1/31 1101 30"}},
        {"only in the table", {"2023/1/30 2330 10"}, {"2023/1/30 2330 10", "2023/1/31 1101 30"}, {"2023/1/30 2330 10"},
         {"2023/1/30 2330 10", "2023/1/31 1101 30"}},
        {"in both, changed on both sides", {"2023/1/30 2330 10"}, {"2023/1/30 2330 11"}, {"2023/1/30 2330 12"},
         {"2023/1/30 2330 11"}},
        {"collected by both since", {}, {"2023/1/31 2330 11"}, {"2023/1/31 2330 12"}, {"2023/1/31 2330 11"}},
        {"deleted in the table since the last read", {"2023/1/30 2330 10", "2023/1/30 1101 30"}, {"2023/1/30 2330 10"},
         {"2023/1/30 2330 10", "2023/1/30 1101 30"}, {"2023/1/30 2330 10"}},
        {"never read: everything of the file comes in", {}, {}, {"2023/1/30 2330 10", "2023/1/30 2330 10"},
         {"2023/1/30 2330 10", "2023/1/30 2330 10"}},
        {"one date in two forms", {}, {"2023/1/30 2330 10"}, {"2023/01/30 2330 10", "2023/01/31 2330 11"},
         {"2023/1/30 2330 10", "2023/01/31 2330 11"}},
    };
    for (const auto& c : cases) {
        Table table = tradesOf(c.table);
        // The seen table's keys decide which file records the table already knew. A file record
        // comes in only if its key is neither in seen nor in the table, and the table's own
        // version wins any clash.
        const int added = mergeUnseenRecords(table, tradesOf(c.file), TradeKeys(tradesOf(c.seen)));
        // The cases show that the key holds the parsed date and the code: 2023/01/30 matches the
        // table's 2023/1/30, and an added record keeps its own date text. Repeats inside the file
        // are not merged away, and added records go at the end.
        EXPECT_THAT(recordsOf(table), ElementsAreArray(c.merged)) << c.name;
        // The return value is the number of records added, the growth of the table.
        EXPECT_EQ(added, static_cast<int>(c.merged.size() - c.table.size())) << c.name;
    }
}

class TradeStoreTest : public testing::Test {
protected:
    // Another writer's save: a new file renamed into place, as every save is.
    void saveElsewhere(const std::vector<std::string>& records)
    {
        // The records go to disk through a separate table, so the store learns of them only from
        // the file.
        Table other = tradesOf(records);
        saveTradeFile(other, dir.path("Trade"));
    }

    const TempDir dir;
    // Starts open and empty; store binds it to the file "Trade" in the temporary directory.
    Table trades = tradesOf({});
    TradeStore store{trades, dir.path("Trade")};
};

TEST_F(TradeStoreTest, KnowsWhenTheFileChangedBehindTheTable)
{
    EXPECT_FALSE(store.changedBehind()) << "no file";
    saveElsewhere({"2023/1/30 2330 10"});
    // A file the store has never read counts as changed behind it.
    EXPECT_TRUE(store.changedBehind()) << "never read";
    store.open();
    EXPECT_FALSE(store.changedBehind());
    EXPECT_FALSE(store.hasUnsavedChanges());

    saveElsewhere({"2023/1/30 2330 10"});
    // A rename puts a new file in place even when its bytes are the same, and changedSinceLastLook
    // reports that.
    EXPECT_TRUE(store.changedSinceLastLook()) << "a new file in place";
    // changedBehind compares contents, so identical bytes mean nothing is lost.
    EXPECT_FALSE(store.changedBehind()) << "with the same bytes";
    // The change was already reported at the first call, so this call finds none.
    EXPECT_FALSE(store.changedSinceLastLook()) << "one change is told once";

    saveElsewhere({"2023/1/30 2330 10", "2023/1/31 2330 11"});
    EXPECT_TRUE(store.changedBehind());
    // With no unsaved changes, catchUp rereads the file and returns true; the table then holds
    // both records.
    EXPECT_TRUE(store.catchUp()) << "nothing unsaved: read again";
    EXPECT_THAT(recordsOf(trades), ElementsAre("2023/1/30 2330 10", "2023/1/31 2330 11"));
    std::filesystem::remove(dir.path("Trade"));
    EXPECT_FALSE(store.changedBehind()) << "a removed file holds nothing to lose";
}

TEST_F(TradeStoreTest, ASaveMergesWhatAnotherWriterSavedUnlessToldToOverwrite)
{
    saveElsewhere({"2023/1/30 2330 10", "2023/1/30 1101 30"});
    store.open();
    trades.setCurrentRecord(1);
    trades.deleteRecord();
    EXPECT_TRUE(store.hasUnsavedChanges());
    saveElsewhere({"2023/1/30 2330 10", "2023/1/30 1101 30", "2023/1/31 2330 11"});

    // The merge keeps the table's deletion of 1101, because the store had seen that record, and
    // brings in 2023/1/31, which it never saw.
    store.save(TradeStore::SaveMode::Merge);
    EXPECT_FALSE(store.hasUnsavedChanges());
    // After the save, the file on disk is the one the store knows.
    EXPECT_FALSE(store.changedBehind());
    Table saved = tradesOf({});
    openTradeFile(saved, dir.path("Trade"));
    EXPECT_THAT(recordsOf(saved), ElementsAre("2023/1/30 2330 10", "2023/1/31 2330 11")) << "the deletion stands";

    saveElsewhere({"2023/1/30 2330 10", "2023/1/31 2330 11", "2023/2/1 2330 12"});
    // Overwrite writes the table as it stands, so the other writer's 2023/2/1 record is lost.
    store.save(TradeStore::SaveMode::Overwrite);
    openTradeFile(saved, dir.path("Trade"));
    EXPECT_THAT(recordsOf(saved), ElementsAre("2023/1/30 2330 10", "2023/1/31 2330 11"));
}

TEST_F(TradeStoreTest, AFileThatDidNotReadWholeIsNeverWrittenOver)
{
    // Three columns, fewer than the program's own, followed by broken lines that make each file
    // unreadable as a whole.
    const std::string header = "StockID\tClosingPrice\tTradeDate\r\n";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"a price that is no number", header + "2330\t10\t2023/1/30\r\n1101\tten\t2023/1/30\r\n"},
        {"a line of two fields", header + "2330\t10\t2023/1/30\r\n1101\t30\r\n2317\t90\t2023/1/30\r\n"},
        {"a copy that did not finish", header + "2330\t10\t2023/1/30\r\n1101\t30\t2023/1/3"},
    };
    for (const auto& c : cases) {
        writeFile(dir.path("Trade"), c.file);
        EXPECT_THROW(store.open(), Error) << c.name;
        // Open throws, yet the lines that did read are loaded.
        EXPECT_THAT(recordsOf(trades), testing::Contains("2023/1/30 2330 10")) << c.name << ": what reads serves";
        for (const auto mode : {TradeStore::SaveMode::Merge, TradeStore::SaveMode::Overwrite}) {
            try {
                store.save(mode);
                ADD_FAILURE() << c.name << ": written over";
            } catch (const Error& error) {
                // Both save modes refuse, and the message says the file will not be rewritten.
                EXPECT_THAT(fromCp950(error.what()), testing::HasSubstr("不會改寫它")) << c.name;
            }
        }
        // The refused saves leave the file byte for byte as it was.
        EXPECT_EQ(readFile(dir.path("Trade")), c.file) << c.name;
    }
    std::filesystem::remove(dir.path("Trade"));
    store.save(TradeStore::SaveMode::Merge);
    // With the damaged file gone, a merge save creates a new file.
    EXPECT_TRUE(std::filesystem::exists(dir.path("Trade"))) << "once the damaged file is moved away";
}

TEST_F(TradeStoreTest, ASaveKeepsTheFilesModeAndNeverReplacesAReadOnlyOne)
{
    saveElsewhere({"2023/1/30 2330 10"});
    // The mode is set again after every saveElsewhere, because each save puts a new file in place.
    std::filesystem::permissions(dir.path("Trade"), std::filesystem::perms(0600));
    store.open();
    saveElsewhere({"2023/1/30 2330 10", "2023/1/31 2330 11"});
    std::filesystem::permissions(dir.path("Trade"), std::filesystem::perms(0600));
    store.save(TradeStore::SaveMode::Merge);
    // The merge save puts in place a file that keeps the replaced file's 0600 mode.
    EXPECT_EQ(std::filesystem::status(dir.path("Trade")).permissions(), std::filesystem::perms(0600));

    std::filesystem::permissions(dir.path("Trade"), std::filesystem::perms(0444));
    const std::string before = readFile(dir.path("Trade"));
    trades.setCurrentRecord(0);
    trades.deleteRecord();
    // With the file at 0444, the save throws even though the table has a deletion to write.
    EXPECT_THROW(store.save(TradeStore::SaveMode::Overwrite), Error);
    EXPECT_EQ(readFile(dir.path("Trade")), before);
}

// Adds records at the end of the table, as a collected day does.
void addRecords(Table& trades, const std::vector<std::string>& records)
{
    // Copies the records one by one onto the end of trades, the way a collected day arrives.
    const Table added = tradesOf(records);
    for (int row = 0; row < added.recordCount(); ++row)
        copyRecord(added, row, trades);
}

// A collected day costs its own bytes: appended to the file last seen in
// the program's own columns, the history is not written again; any other
// file is saved whole with what it holds, whether the table read the
// history or left it unread.
TEST_F(TradeStoreTest, ADayIsAppendedToTheFileLastSeenAndElseSavedWhole)
{
    // A header naming only three columns, unlike the program's full set.
    const std::string otherColumns = "StockID\tClosingPrice\tTradeDate\r\n2330\t10\t2023/1/30\r\n";
    const struct {
        const char* name;
        bool historyLeftUnread;  // opened for adding, the index describing the file
        std::function<void()> behind;  // what happens to the file after the opening
        bool appended;
        std::vector<std::string> saved;
    } cases[] = {
        {"the file last seen", false, [] {}, true, {"2023/1/30 2330 10", "2023/1/31 2330 11", "2023/1/31 1101 30"}},
        {"another writer saved meanwhile", false, [&] { saveElsewhere({"2023/1/30 2330 10", "2023/1/30 9999 1"}); },
         false, {"2023/1/30 2330 10", "2023/1/30 9999 1", "2023/1/31 2330 11", "2023/1/31 1101 30"}},
        {"the history left unread", true, [] {}, true, {"2023/1/30 2330 10", "2023/1/31 2330 11", "2023/1/31 1101 30"}},
        {"another writer saved while the history was unread", true,
         [&] { saveElsewhere({"2023/1/30 2330 10", "2023/1/30 9999 1"}); }, false,
         {"2023/1/30 2330 10", "2023/1/30 9999 1", "2023/1/31 2330 11", "2023/1/31 1101 30"}},
    };
    for (const auto& c : cases) {
        saveElsewhere({"2023/1/30 2330 10"});
        // Also serves to give each case the same starting file and index.
        store.open();  // makes the index too
        Table table = tradesOf({});
        TradeStore adding(table, dir.path("Trade"));
        // openForAdding relies on the index and reads none of the history; open reads the whole
        // file.
        c.historyLeftUnread ? adding.openForAdding() : adding.open();
        c.behind();
        const std::string before = readFile(dir.path("Trade"));
        // The records added between startAppend and saveAppended make up the day to write.
        const auto day = adding.startAppend();
        addRecords(table, {"2023/1/31 2330 11", "2023/1/31 1101 30"});
        adding.saveAppended(day);
        // Appending keeps the old bytes as a prefix. After another writer's save, the file is
        // rewritten whole and the prefix check fails.
        EXPECT_EQ(readFile(dir.path("Trade")).starts_with(before), c.appended) << c.name;
        EXPECT_FALSE(adding.hasUnsavedChanges()) << c.name;
        EXPECT_FALSE(adding.changedBehind()) << c.name << ": the file written is the one known";
        Table saved = tradesOf({});
        // whole() tells whether the file read completely. The order is ignored because a whole
        // save may order records differently from an append.
        ASSERT_TRUE(openTradeFile(saved, dir.path("Trade"))->whole()) << c.name;
        EXPECT_THAT(recordsOf(saved), testing::UnorderedElementsAreArray(c.saved)) << c.name;
    }

    // A file in other columns gets no lines appended: written whole in the
    // program's own, it keeps its history, read or left unread.
    for (const bool historyLeftUnread : {false, true}) {
        writeFile(dir.path("Trade"), otherColumns);
        store.open();
        Table table = tradesOf({});
        TradeStore adding(table, dir.path("Trade"));
        historyLeftUnread ? adding.openForAdding() : adding.open();
        const auto day = adding.startAppend();
        addRecords(table, {"2023/1/31 2330 11"});
        adding.saveAppended(day);
        // The rewritten file begins with the program's own header, and the old record is kept
        // under it.
        EXPECT_THAT(readFile(dir.path("Trade")), testing::StartsWith(tradeHeaderLine(table))) << historyLeftUnread;
        Table saved = tradesOf({});
        ASSERT_TRUE(openTradeFile(saved, dir.path("Trade"))->whole());
        EXPECT_THAT(recordsOf(saved), testing::UnorderedElementsAre("2023/1/30 2330 10", "2023/1/31 2330 11"))
            << historyLeftUnread;
    }

    // A file its owner made read-only gets nothing added.
    saveElsewhere({"2023/1/30 2330 10"});
    store.open();
    std::filesystem::permissions(dir.path("Trade"), std::filesystem::perms(0444));
    const std::string kept = readFile(dir.path("Trade"));
    const auto day = store.startAppend();
    addRecords(trades, {"2023/2/1 2330 12"});
    // Appending to a read-only file throws, and its bytes stay as they were.
    EXPECT_THROW(store.saveAppended(day), Error);
    EXPECT_EQ(readFile(dir.path("Trade")), kept);
    // The failed append leaves no journal behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path(".Trade.append")));
}

// A kill in the middle of an append leaves a tail its journal names: the
// next writer cuts it back before anything else, and says so.
TEST_F(TradeStoreTest, AnAppendLeftUnfinishedIsCutBackFirst)
{
    saveElsewhere({"2023/1/30 2330 10"});
    const std::string history = readFile(dir.path("Trade"));
    const auto entry = entryOf(dir.path("Trade"));
    // The journal holds the file's inode and size before an append, as "inode size" and a newline.
    writeFile(dir.path(".Trade.append"), std::to_string(entry->inode) + " " + std::to_string(entry->size) + "\n");
    // The torn tail "2023/1/31\t2330\t1" is 16 bytes: 9 for the date, 2 tabs, 4 for the code and 1
    // for the digit.
    std::ofstream(dir.path("Trade"), std::ios::app | std::ios::binary) << "2023/1/31\t2330\t1";
    store.open();
    // Open cuts the file back to the size in the journal, deletes the journal, and leaves a notice
    // that counts the 16 bytes.
    EXPECT_EQ(readFile(dir.path("Trade")), history);
    EXPECT_FALSE(std::filesystem::exists(dir.path(".Trade.append")));
    EXPECT_THAT(fromCp950(store.takeNotice().value_or("")), testing::HasSubstr("最後 16 個位元組是一次中斷的附加"));

    // A journal of a file since replaced names another file: nothing is cut.
    writeFile(dir.path(".Trade.append"), "1 2\n");
    store.open();
    EXPECT_EQ(readFile(dir.path("Trade")), history);
    EXPECT_FALSE(store.takeNotice());
}

// A run that only adds days leaves years unread while the index beside the
// file describes it, and reads them the moment it does not.
TEST_F(TradeStoreTest, ARunThatAddsDaysReadsTheHistoryOnlyWhenItMust)
{
    saveElsewhere({"2023/1/30 2330 10", "2023/1/30 1101 30"});
    store.open();  // makes the index
    Table other = tradesOf({});
    TradeStore adding(other, dir.path("Trade"));
    // Left unread, the history stays out of the table, yet recordsOn still counts 2 records for
    // the day from the index.
    adding.openForAdding();
    EXPECT_EQ(other.recordCount(), 0) << "the history left unread";
    EXPECT_EQ(adding.recordsOn(sys_days(2023y / 1 / 30)), 2);
    const auto day = adding.startAppend();
    addRecords(other, {"2023/1/31 2330 11"});
    adding.saveAppended(day);
    // After the append, the index counts the new day's one record.
    EXPECT_EQ(adding.recordsOn(sys_days(2023y / 1 / 31)), 1);

    Table third = tradesOf({});
    TradeStore next(third, dir.path("Trade"));
    next.openForAdding();
    // A new store opening for adding finds the index current and again reads nothing.
    EXPECT_EQ(third.recordCount(), 0) << "the index followed the append";
    EXPECT_EQ(next.recordsOn(sys_days(2023y / 1 / 31)), 1);
    next.readHistoryHolding(sys_days(2023y / 2 / 1));
    // The index holds no record of that day, so the history stays unread.
    EXPECT_EQ(third.recordCount(), 0) << "nothing of that day to check against";
    next.readHistoryHolding(sys_days(2023y / 1 / 31));
    // That day has records in the file, so the whole history is read in file order.
    EXPECT_THAT(recordsOf(third), ElementsAre("2023/1/30 2330 10", "2023/1/30 1101 30", "2023/1/31 2330 11"));

    // Another writer's save makes the index stale: the history is read.
    saveElsewhere({"2023/1/30 2330 10"});
    Table fourth = tradesOf({});
    TradeStore after(fourth, dir.path("Trade"));
    after.openForAdding();
    // Another writer's save leaves the index stale, so openForAdding reads the history, one
    // record.
    EXPECT_EQ(fourth.recordCount(), 1);
}

}  // namespace

namespace {

// A file of the day's chips: whole dates appended, a killed append's torn
// tail cut back first, and a file under other columns set aside, never
// appended to.
TEST(DayFile, GrowsByWholeDatesAndSetsAsideAFileOfOtherColumns)
{
    const TempDir dir;
    const std::filesystem::path path = dir.path("Margin");
    // The first append creates the file with the header line, ended by CRLF, and then the lines.
    appendDayLines(path, "A\tB", "1\t2\r\n");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    // Later appends add lines only, with no second header, and keep the mode.
    appendDayLines(path, "A\tB", "3\t4\r\n");
    EXPECT_EQ(readFile(path.string()), "A\tB\r\n1\t2\r\n3\t4\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640)) << "the file's mode kept";

    const auto before = entryOf(path);
    ASSERT_TRUE(before);
    // A journal named beside the file records its inode and size before a torn two-byte write.
    writeFile(hiddenBeside(path, ".append").string(), std::to_string(before->inode) + " " + std::to_string(before->size) + "\n");
    std::ofstream(path, std::ios::app | std::ios::binary) << "5\t";  // a kill in the middle of a line
    // The next append cuts those 2 bytes away first, reports them in notice, and then adds its
    // lines.
    const DayAppend cut = appendDayLines(path, "A\tB", "5\t6\r\n");
    ASSERT_TRUE(cut.notice);
    EXPECT_THAT(fromCp950(*cut.notice), testing::HasSubstr("最後 2 個位元組是一次中斷的附加"));
    EXPECT_EQ(readFile(path.string()), "A\tB\r\n1\t2\r\n3\t4\r\n5\t6\r\n");

    writeFile(path.string(), "X\tY\r\n9\t9\r\n");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    // A header that differs from "A\tB" sets the file aside: startedAgain, a new file with the
    // right header and the old mode, and the old bytes kept under a "Margin.damaged-" name.
    const DayAppend aside = appendDayLines(path, "A\tB", "7\t8\r\n");
    EXPECT_TRUE(aside.startedAgain);
    EXPECT_EQ(readFile(path.string()), "A\tB\r\n7\t8\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640)) << "begun anew with its mode";
    std::vector<std::string> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("Margin.damaged-"))
            setAside.push_back(readFile(entry.path().string()));
    EXPECT_THAT(setAside, ElementsAre("X\tY\r\n9\t9\r\n")) << "its bytes kept";
}

}  // namespace
