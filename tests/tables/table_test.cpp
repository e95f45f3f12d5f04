/*
 * Tests the in-memory Table behind the trade and stock tables: its field layout and name lookup,
 * the append, insert, edit, post and cancel cycle, RecId numbering, cutting text to a byte width,
 * display formats, locate, and listener notifications. Field setters work only while a record is
 * being appended, inserted or edited, and the rows change only on post. The fixture opens a fresh
 * trade table for each TEST_F, and addTrades and recIds are the helpers the tests share for
 * posting rows and reading their numbers.
 */
#include "tests/support/big5.h"
#include "tests/support/table_events.h"
#include "tables/errors.h"
#include "tables/trade_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tables;
using testing::ElementsAre;

namespace {

// Appends and posts one record per code, with an optional trade date.
void addTrades(Table& table, std::initializer_list<std::pair<const char*, const char*>> codeAndDate)
{
    // Each pair becomes one posted record, so the table must already be open; an empty date is set
    // as the empty text.
    for (const auto& [code, date] : codeAndDate) {
        table.append();
        table.setText(TradeField::StockId, code);
        table.setText(TradeField::TradeDate, date);
        table.post();
    }
}

// Reads the calculated RecId of every row in row order, so the tests can tell a record's number
// apart from its position.
std::vector<int> recIds(const Table& table)
{
    std::vector<int> ids;
    for (int row = 0; row < table.recordCount(); ++row)
        ids.push_back(static_cast<int>(table.number(row, Table::recIdField)));
    return ids;
}

// The constructor opens the table because append on a closed table throws, as ClosedTable shows.
class TableTest : public testing::Test {
protected:
    TableTest() { trades.open(); }
    Table trades = makeTradeTable(RegionalSettings{});
};

TEST(TradeTables, FieldsInOrderWithRecIdFirst)
{
    const Table trades = makeTradeTable(RegionalSettings{});
    std::vector<std::string> names;
    for (int field = 0; field < trades.fieldCount(); ++field)
        names.push_back(trades.field(field).name);
    // Names are matched exactly as spelled, odd spellings included, because findField and locate
    // look fields up by these names.
    EXPECT_THAT(names, ElementsAre("RecId", "StockID", "StockName", "StrikeCound", "StrikeCound2", "StrikePrice",
                                   "OpeningPrice", "CeilingPrice", "ReservePrice", "ClosingPrice",
                                   "PriceFluctuation", "PriceFluctuationPrice", "OrderPriseB", "OrderPriseS", "PER",
                                   "TradeDate"));
    // RecId is calculated, so the table fills it in and the tests never set it.
    EXPECT_TRUE(trades.field(TradeField::RecId).calculated);
    EXPECT_EQ(trades.field(TradeField::StrikeCound).kind, FieldKind::Currency);
    EXPECT_EQ(trades.field(TradeField::StrikeCound).label, big5("成交張數"));
    EXPECT_EQ(trades.field(TradeField::StrikePrice).displayFormat, "#,##0");
    EXPECT_EQ(trades.field(TradeField::Per).displayFormat, "0.00");
    // Width counts bytes, so this field holds one double-byte Big5 character.
    EXPECT_EQ(trades.field(TradeField::PriceFluctuation).width, 2u);

    const Table stocks = makeStockList(RegionalSettings{});
    // The stock list is a separate table built from the same settings and has seven fields.
    EXPECT_EQ(stocks.fieldCount(), 7);
    EXPECT_EQ(stocks.field(StockField::IssueDate).kind, FieldKind::Date);
    EXPECT_EQ(stocks.field(StockField::StockIdEh).label, big5("國際證券編碼"));
}

TEST(TradeTables, FieldsFoundByNameIgnoringCase)
{
    const Table trades = makeTradeTable(RegionalSettings{});
    EXPECT_EQ(trades.findField("stockid"), TradeField::StockId);
    EXPECT_EQ(trades.findField("TRADEDATE"), TradeField::TradeDate);
    // An unknown name gives -1 here, while locate throws on an unknown field.
    EXPECT_EQ(trades.findField("Remark"), -1);
}

TEST(ClosedTable, RefusesAppendAndFindsNothing)
{
    Table trades = makeTradeTable(RegionalSettings{});
    try {
        trades.append();
        FAIL() << "append on a closed table";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "dxMemData1: Cannot perform this operation on a closed dataset");
    }
    EXPECT_FALSE(trades.isOpen());
    // A closed table answers locate with false instead of throwing.
    EXPECT_FALSE(trades.locate("StockID", {"2330"}, Table::LocateMode::Exact));
}

TEST_F(TableTest, RecIdCountsPostedRecordsSinceOpen)
{
    addTrades(trades, {{"1101", ""}, {"1102", ""}, {"1103", ""}});
    trades.append();
    trades.setText(TradeField::StockId, "dropped");
    // A cancelled record is never numbered, so 1104 gets 4 and not 5.
    trades.cancel();
    addTrades(trades, {{"1104", ""}});
    EXPECT_THAT(recIds(trades), ElementsAre(1, 2, 3, 4));

    trades.setCurrentRecord(1);
    // Row 1 holds RecId 2; deleting it leaves a gap, and 1105 still gets 5, so RecId counts posts
    // and not rows.
    trades.deleteRecord();
    addTrades(trades, {{"1105", ""}});
    EXPECT_THAT(recIds(trades), ElementsAre(1, 3, 4, 5));

    // Closing and reopening empties the table and restarts the count at 1.
    trades.close();
    trades.open();
    addTrades(trades, {{"1106", ""}});
    EXPECT_THAT(recIds(trades), ElementsAre(1));
}

TEST_F(TableTest, InsertGoesBeforeTheCurrentRecord)
{
    addTrades(trades, {{"A", ""}, {"B", ""}});
    trades.setCurrentRecord(1);
    // The new record lands at row 1, between A and B, and takes RecId 3 because it is the third
    // post, hence the order 1, 3, 2.
    trades.insert();
    trades.setText(TradeField::StockId, "new");
    trades.post();
    EXPECT_EQ(trades.currentRecord(), 1);
    EXPECT_EQ(trades.text(1, TradeField::StockId), "new");
    EXPECT_EQ(trades.text(2, TradeField::StockId), "B");
    EXPECT_THAT(recIds(trades), ElementsAre(1, 3, 2));
}

TEST_F(TableTest, EditChangesTheCurrentRecordOnPost)
{
    addTrades(trades, {{"A", ""}, {"B", ""}});
    trades.setCurrentRecord(0);
    trades.edit();
    trades.setText(TradeField::StockId, "C");
    // Until post, setText only fills the edit buffer, so the stored row still reads A.
    EXPECT_EQ(trades.text(0, TradeField::StockId), "A");
    trades.post();
    EXPECT_EQ(trades.text(0, TradeField::StockId), "C");
    // Editing a record keeps its RecId.
    EXPECT_THAT(recIds(trades), ElementsAre(1, 2));
}

TEST_F(TableTest, TextsAreCutToTheirWidthInBytes)
{
    trades.append();
    trades.setText(TradeField::StockName, big5("台灣積體電路製造股份有限公司"));  // 28 bytes
    trades.setText(TradeField::StockId, "A" + big5("一二三四五六七八九十"));      // 21 bytes
    trades.setText(TradeField::PriceFluctuation, big5("▲▼"));
    trades.post();
    // The 28 bytes of the name come back as 20, the first ten characters.
    EXPECT_EQ(trades.text(0, TradeField::StockName), big5("台灣積體電路製造股份"));
    // The 21 bytes come back as 19, so the cut drops whole two-byte characters instead of
    // splitting one.
    EXPECT_EQ(trades.text(0, TradeField::StockId), "A" + big5("一二三四五六七八九"));
    EXPECT_EQ(trades.text(0, TradeField::PriceFluctuation), big5("▲"));
}

TEST_F(TableTest, NumbersShowTheirDisplayFormatOrThePlainForm)
{
    trades.append();
    trades.setNumber(TradeField::StrikeCound, 1234567);
    trades.setNumber(TradeField::StrikeCound2, 2.5);
    trades.setNumber(TradeField::ClosingPrice, 2.675);
    trades.post();
    EXPECT_EQ(trades.fieldText(0, TradeField::StrikeCound), "1,234,567");
    // 2.675 has no exact double, so this expected text pins how the format rounds a value near the
    // half.
    EXPECT_EQ(trades.fieldText(0, TradeField::ClosingPrice), "2.68");
    // A field that was never set shows the empty text, not 0.
    EXPECT_EQ(trades.fieldText(0, TradeField::OpeningPrice), "");

    trades.setDisplayFormat(TradeField::StrikeCound, "");
    trades.setDisplayFormat(TradeField::StrikeCound2, "");
    // With no format, the Currency field shows two decimals, while StrikeCound2's plain form shows
    // only the digits it needs.
    EXPECT_EQ(trades.fieldText(0, TradeField::StrikeCound), "1234567.00");
    EXPECT_EQ(trades.fieldText(0, TradeField::StrikeCound2), "2.5");
}

TEST_F(TableTest, SettingAFieldOutsideAnEditFails)
{
    // The table is open but no record is being edited, so setting a field throws.
    EXPECT_THROW(trades.setText(TradeField::StockId, "2330"), Error);
}

TEST_F(TableTest, ANumberThatDoesNotConvertNamesTheFieldLabel)
{
    trades.append();
    try {
        trades.setText(TradeField::StrikeCound, "1,234");
        FAIL() << "thousands separators are no number";
    } catch (const Error& error) {
        // The message names the field by its Big5 label, not by its name.
        EXPECT_EQ(error.what(), "'1,234' is not a valid floating point value for field '" + big5("成交張數") + "'");
    }
}

// One locate case: the stored StockID, the searched value, and the results expected in exact and
// prefix mode.
struct LocateCase {
    const char* stored;
    const char* value;
    bool exact;
    bool prefix;
};

TEST_F(TableTest, LocateMatchesExactlyOrByPrefix)
{
    // Prefix means the stored text starts with the value: "2881 " matches in prefix mode only,
    // case matters, and an empty value matches only an empty field. Dates are compared as text, so
    // "2008/1/10" starts with "2008/1/1".
    const LocateCase cases[] = {
        {"2881", "2881", true, true},      {"2881A", "2881", false, true},  {"288", "2881", false, false},
        {"2881 ", "2881", false, true},    {"abc", "ABC", false, false},    {"", "", true, true},
        {"2881", "", false, false},        {"", "2881", false, false},      {"2008/1/10", "2008/1/1", false, true},
        {"2008/1/1", "2008/1/10", false, false},
    };
    for (const auto& [stored, value, exact, prefix] : cases) {
        trades.close();
        // Reopening gives every case the same two rows, with the stored value at row 1.
        trades.open();
        addTrades(trades, {{"other", ""}, {stored, ""}});
        trades.setCurrentRecord(0);
        EXPECT_EQ(trades.locate("StockID", {value}, Table::LocateMode::Exact), exact) << stored << " / " << value;
        // A match moves to row 1, and a miss leaves the current record at row 0.
        EXPECT_EQ(trades.currentRecord(), exact ? 1 : 0);
        EXPECT_EQ(trades.locate("StockID", {value}, Table::LocateMode::Prefix), prefix) << stored << " / " << value;
    }
}

TEST_F(TableTest, LocateOnSeveralFieldsFindsTheFirstMatch)
{
    addTrades(trades, {{"2330", "2008/1/2"}, {"2330", "2008/1/21"}, {"2317", "2008/1/21"}, {"2330", "2008/1/21"}});
    // Values pair with the ';'-separated fields in order; rows 1 and 3 both match, and the first
    // one wins.
    EXPECT_TRUE(trades.locate("TradeDate;StockID", {"2008/1/21", "2330"}, Table::LocateMode::Exact));
    EXPECT_EQ(trades.currentRecord(), 1);
    EXPECT_FALSE(trades.locate("TradeDate;StockID", {"2008/1/3", "2330"}, Table::LocateMode::Prefix));
    // A failed locate leaves the current record where it was.
    EXPECT_EQ(trades.currentRecord(), 1);
    // An unknown name in the field list throws.
    EXPECT_THROW(trades.locate("TradeDate;Nothing", {"x", "y"}, Table::LocateMode::Exact), Error);
}

TEST_F(TableTest, LocatePostsAPendingRecordOrDropsAnUntouchedOne)
{
    addTrades(trades, {{"1101", ""}});
    trades.append();
    // The appended record has no field set, so locate drops it and the count stays at 1.
    EXPECT_FALSE(trades.locate("StockID", {"x"}, Table::LocateMode::Exact));
    EXPECT_EQ(trades.recordCount(), 1);

    trades.append();
    trades.setText(TradeField::StockId, "x");
    // This record has a value, so locate posts it first and then finds it.
    EXPECT_TRUE(trades.locate("StockID", {"x"}, Table::LocateMode::Exact));
    EXPECT_EQ(trades.recordCount(), 2);
}

TEST_F(TableTest, PausedNotificationsEndInOneReset)
{
    TableEvents events;
    trades.addListener(&events);
    addTrades(trades, {{"A", ""}});
    {
        // Pauses nest. Nothing heard while either pause lasts is passed on; when the outer one
        // ends, a single reset stands for the insert of B and its deletion.
        NotificationPause outer(trades);
        {
            NotificationPause inner(trades);
            addTrades(trades, {{"B", ""}});
        }
        trades.deleteRecord();
    }
    trades.setCurrentRecord(0);
    trades.edit();
    trades.setText(TradeField::StockId, "C");
    trades.post();
    EXPECT_THAT(events.heard, ElementsAre("inserted 0", "reset", "changed 0"));
    // The table keeps the listener's address, so it is removed before events goes out of scope.
    trades.removeListener(&events);
}

}  // namespace
