/*
 * Drives the quote grid over a real trade table: records are posted to the table, and the grid's
 * model is read back as group and record rows, with footer totals, sorting, nested grouping,
 * collapsing, export and editing checked against the table's records and state. GridTest builds
 * the table, the grid and its model and keeps a QAbstractItemModelTester on the model, so every
 * change is also checked for model consistency. GridEditingTest adds an active window and real key
 * and mouse events, so editors open, commit and close as a user drives them. Message boxes take a
 * preset answer and the ones shown are collected for inspection.
 */
#include "tests/support/big5.h"
#include "dialogs/message_box.h"
#include "tests/support/qstring_printer.h"
#include "grid/quote_grid.h"

#include "tables/trade_tables.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace grid;
using namespace tables;
using dialogs::MessageBox;
using testing::ElementsAre;

namespace {

struct Trade {
    const char* date;
    const char* code;
    double volume;
};

class GridTest : public testing::Test {
protected:
    // The preset Ok answers any confirmation without a dialog; the table is opened before use and
    // the grid shown at 800 by 400 so column and footer widths are real.
    GridTest()
    {
        MessageBox::answerWith(QMessageBox::Ok);
        trades.open();
        grid->resize(800, 400);
        grid->show();
    }
    // Takes any recorded message boxes so none carry over to the next test.
    ~GridTest() override { MessageBox::takeShown(); }

    void add(std::initializer_list<Trade> rows)
    {
        NotificationPause pause(trades);
        for (const auto& [date, code, volume] : rows) {
            trades.append();
            trades.setText(TradeField::TradeDate, date);
            trades.setText(TradeField::StockId, code);
            trades.setNumber(TradeField::StrikeCound, volume);
            // The price is ten times the volume, so price footers and stored prices are
            // predictable; a volume of 1234 stores 12340.
            trades.setNumber(TradeField::StrikePrice, volume * 10);
            trades.post();
        }
    }

    // Each grid row: a group row's text, or a record's code and volume.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> result;
        for (int row = 0; row < model->rowCount(); ++row) {
            const auto text = [&](int column) { return model->index(row, column).data().toString().toStdString(); };
            // Group rows give their text from column 0; record rows give code and volume, e.g.
            // "2330 1".
            result.push_back(model->isGroupRow(row) ? text(0) : text(0) + " " + text(2));
        }
        return result;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(grid->view(), key, modifiers);
    }

    // Members initialize in declaration order: the table, the grid built on it, owner taking the
    // grid so it is deleted with the fixture, the grid's model, then the tester watching it.
    // Destruction runs in reverse, so the tester goes before the grid and the grid before the
    // table; Fatal mode aborts at the first inconsistency found.
    Table trades = makeTradeTable(RegionalSettings{});
    DBGrid* grid = makeQuoteGrid(trades, nullptr);
    std::unique_ptr<DBGrid> owner{grid};
    GridModel* model = grid->model();
    QAbstractItemModelTester tester{model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(GridTest, GroupsByTheDatesTheTextsStandForWithRecordsInTableOrder)
{
    // "2008/01/09" joins the "2008/1/9" group under that first text's caption, groups run in date
    // order with the unparseable text last, and records keep table order inside a group: 2330
    // before 1101.
    add({{"2008/1/9", "2330", 1}, {"2008/1/10", "2317", 2}, {"2008/01/09", "1101", 3}, {"2007/12/31", "2881", 4},
         {"not a date", "2002", 5}});
    EXPECT_THAT(rows(), ElementsAre("交易日期 : 2007/12/31 ", "2881 4", "交易日期 : 2008/1/9 ", "2330 1", "1101 3",
                                    "交易日期 : 2008/1/10 ", "2317 2", "交易日期 : not a date ", "2002 5"));
    // Grouping by trade date is in place from the start, as the panel's only button.
    EXPECT_EQ(grid->groupPanel()->buttonCaptions(), QStringList{"交易日期"});
}

TEST_F(GridTest, AnEmptyTableShowsHeadersAndNoRows)
{
    EXPECT_EQ(model->rowCount(), 0);
    // 14 columns even with no records, and the count footer shows 0.
    EXPECT_EQ(model->columnCount(), 14);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "證券代號");
    EXPECT_EQ(model->headerData(13, Qt::Horizontal).toString(), "本益比");
    EXPECT_EQ(grid->bandBar()->bandCaption(1), "價格(單位:新台幣元)");
    EXPECT_EQ(model->footerText(0), "0");
}

TEST_F(GridTest, TheFooterCountsAndSums)
{
    // With prices at ten times volume, column 4 sums 12,345,670 + 10,000 = 12,355,670 while column
    // 2 sums 1,235,567; column 0 counts records and column 1 has no footer.
    add({{"2008/1/9", "2330", 1234567}, {"2008/1/10", "2317", 1000}});
    EXPECT_EQ(model->footerText(0), "2");
    EXPECT_EQ(model->footerText(2), "1,235,567");
    EXPECT_EQ(model->footerText(4), "12,355,670");
    EXPECT_EQ(model->footerText(1), "");

    // Record 0 sits below its group row, so its grid row is looked up with rowOfRecord rather than
    // assumed.
    const int row = model->rowOfRecord(0);
    // Emptying the cell stores 0 in the table, so the volume footer drops to 1,000.
    ASSERT_TRUE(model->setData(model->index(row, 2), "")) << "an emptied volume becomes 0";
    EXPECT_EQ(model->footerText(2), "1,000");
    EXPECT_EQ(trades.fieldText(0, TradeField::StrikeCound), "0");
}

TEST_F(GridTest, AFooterValueTooWideForItsCellIsElidedAndWholeInItsToolTip)
{
    // A volume of 1e10 shows as 10,000,000,000 in column 2 and 100,000,000,000 in column 4.
    add({{"2008/1/9", "2330", 1e10}});
    FooterBar* footer = grid->footerBar();
    const QHeaderView* header = grid->view()->horizontalHeader();
    const struct {
        int gridWidth;
        int column;
        bool fits;
    } cases[] = {
        {800, 0, true},  // the count, 1
        {800, 4, true},  // 100,000,000,000
        {400, 4, false},
        {120, 2, false},  // 10,000,000,000 in a column so narrow that not even "…" fits
    };
    for (const auto& [gridWidth, column, fits] : cases) {
        SCOPED_TRACE(testing::Message() << "grid width " << gridWidth << ", column " << column);
        grid->resize(gridWidth, 400);
        const QString whole = model->footerText(column);
        const QString shown = footer->shownText(column);
        // Whatever is shown must fit within the column's header section.
        EXPECT_LE(footer->fontMetrics().horizontalAdvance(shown), header->sectionSize(column));
        if (fits) {
            EXPECT_EQ(shown, whole);
            continue;
        }
        // A cell that does not fit shows a prefix of the whole text ending in an ellipsis, or
        // nothing when even the ellipsis is too wide.
        const bool elided = shown.endsWith(u'…') && whole.startsWith(shown.chopped(1));
        EXPECT_TRUE(elided || shown.isEmpty()) << shown.toStdString();

        // The middle of the column's section is mapped from the view's viewport through the grid
        // into footer coordinates, and the tool tip event is sent at that point halfway down the
        // footer.
        const QPoint sectionMiddle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 0);
        const QPoint cellMiddle(footer->mapFrom(grid, grid->view()->viewport()->mapTo(grid, sectionMiddle)).x(),
                                footer->height() / 2);
        QHelpEvent hover(QEvent::ToolTip, cellMiddle, footer->mapToGlobal(cellMiddle));
        QApplication::sendEvent(footer, &hover);
        EXPECT_EQ(QToolTip::text(), whole);
    }
}

TEST_F(GridTest, AnEditItsFieldCannotTakeIsRefusedAndChangesNothing)
{
    add({{"2008/1/9", "2330", 1}});
    QStringList refused;
    QObject::connect(model, &GridModel::editRefused, [&](const QString& message) { refused.append(message); });
    // Grid row 1 is record 0; column 3's field is the one named in the message, and its number
    // parse rejects the thousands separator.
    EXPECT_FALSE(model->setData(model->index(1, 3), "12,000"));
    EXPECT_EQ(refused, QStringList{"'12,000' is not a valid floating point value for field '成交筆數'"});
    // The refusal leaves the table in browse mode with the field still null; the same number
    // without the comma is then accepted.
    EXPECT_EQ(trades.state(), Table::State::Browse);
    EXPECT_TRUE(trades.isNull(0, TradeField::StrikeCound2));
    EXPECT_TRUE(model->setData(model->index(1, 3), "12000"));
    EXPECT_EQ(model->footerText(3), "12,000");
}

TEST_F(GridTest, AHeaderClickSortsWithinEachGroup)
{
    add({{"2008/1/9", "2330", 1}, {"2008/1/9", "1101", 3}, {"2008/1/8", "2317", 2}, {"2008/1/9", "2881", 2}});
    // Clicking column 2 sorts by volume ascending within each date group while the groups stay in
    // date order; a second click reverses it.
    grid->view()->horizontalHeader()->sectionClicked(2);
    EXPECT_THAT(rows(), ElementsAre("交易日期 : 2008/1/8 ", "2317 2", "交易日期 : 2008/1/9 ", "2330 1", "2881 2", "1101 3"));
    grid->view()->horizontalHeader()->sectionClicked(2);
    EXPECT_THAT(rows(), ElementsAre("交易日期 : 2008/1/8 ", "2317 2", "交易日期 : 2008/1/9 ", "1101 3", "2881 2", "2330 1"));
}

TEST_F(GridTest, ThePanelNestsAndDropsGroupings)
{
    add({{"2008/1/9", "2330", 1}, {"2008/1/9", "1101", 3}, {"2008/1/9", "2330", 2}});
    // Grouping by column 0 nests code groups under the existing date grouping, and the nested
    // group rows report level 1.
    grid->groupPanel()->groupByColumn(0);
    EXPECT_EQ(grid->groupPanel()->buttonCaptions(), (QStringList{"交易日期", "證券代號"}));
    EXPECT_THAT(rows(), ElementsAre("交易日期 : 2008/1/9 ", "證券代號 : 1101 ", "1101 3", "證券代號 : 2330 ", "2330 1",
                                    "2330 2"));
    EXPECT_EQ(model->groupLevel(1), 1);

    // Ungrouping index 0 removes the outer date grouping first, leaving codes as the only level;
    // removing that too leaves the records flat in table order.
    grid->groupPanel()->ungroup(0);
    EXPECT_THAT(rows(), ElementsAre("證券代號 : 1101 ", "1101 3", "證券代號 : 2330 ", "2330 1", "2330 2"));
    grid->groupPanel()->ungroup(0);
    EXPECT_THAT(rows(), ElementsAre("2330 1", "1101 3", "2330 2"));
    EXPECT_TRUE(grid->groupPanel()->buttonCaptions().isEmpty());
}

TEST_F(GridTest, CollapsedGroupsHideTheirRowsButExportThem)
{
    add({{"2008/1/9", "2330", 1}, {"2008/1/8", "2317", 2}});
    // Row 0 is the 2008/1/8 group because groups run in date order; collapsing it hides its record
    // in the grid.
    model->setExpanded(0, false);
    EXPECT_THAT(rows(), ElementsAre("交易日期 : 2008/1/8 ", "交易日期 : 2008/1/9 ", "2330 1"));
    // The export still holds all four rows in grid order, and a cell never set reads as no number
    // rather than 0.
    const auto exported = model->exportRows();
    ASSERT_EQ(exported->rowCount(), 4u);
    EXPECT_EQ(exported->cellText(1, 0), "2317");
    EXPECT_EQ(exported->groupText(2), big5("交易日期 : 2008/1/9 "));
    EXPECT_EQ(exported->cellNumber(3, 2), 1.0);
    EXPECT_EQ(exported->cellNumber(3, 3), std::nullopt);
}

TEST_F(GridTest, APausedImportShowsItsRowsAtOnceWhenResumed)
{
    // While paused, the posted record does not reach the model; resuming shows its group row and
    // record together, closing empties the model, and reopening takes new records again.
    trades.pauseNotifications();
    trades.append();
    trades.setText(TradeField::TradeDate, "2008/1/9");
    trades.post();
    EXPECT_EQ(model->rowCount(), 0);
    trades.resumeNotifications();
    EXPECT_EQ(model->rowCount(), 2);
    trades.close();
    EXPECT_EQ(model->rowCount(), 0);
    trades.open();
    add({{"2008/1/9", "2330", 1}});
    EXPECT_EQ(model->rowCount(), 2);
}

TEST_F(GridTest, InsertThenLeavingDropsTheNewRecord)
{
    add({{"2008/1/9", "2330", 1}});
    grid->view()->setFocus();
    // Insert on record row 1 adds a new record row to the grid and puts the table in insert state;
    // moving the current row away without input cancels it.
    grid->view()->setCurrentIndex(model->index(1, 0));
    press(Qt::Key_Insert);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(trades.state(), Table::State::Insert);
    grid->view()->closePersistentEditor(grid->view()->currentIndex());
    grid->view()->setCurrentIndex(model->index(0, 0));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(trades.recordCount(), 1);
    EXPECT_EQ(trades.state(), Table::State::Browse);
}

// Real editing: the window active, keys and clicks reaching the editor.
class GridEditingTest : public GridTest {
protected:
    GridEditingTest()
    {
        // Refusals are collected from the start; the window must be active and the view focused so
        // key clicks reach the view and its editors.
        QObject::connect(model, &GridModel::editRefused, [this](const QString& message) { refused.append(message); });
        grid->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(grid));
        view()->setFocus();
    }

    GridView* view() const { return grid->view(); }
    // An open editor holds the focus, so the focus widget stands for the editor, and it is the
    // view again once the editor has closed.
    QWidget* editor() const { return QApplication::focusWidget(); }

    void openEditor(int row, int column)
    {
        view()->setCurrentIndex(model->index(row, column));
        press(Qt::Key_F2);
        // F2 opens the editor on the current cell; the check makes sure the focus moved into a
        // child of the view.
        ASSERT_TRUE(view()->isAncestorOf(editor()) && editor() != view()) << "an editor has the focus";
    }

    // Return commits the editor's text once the events queued meanwhile are done.
    void commit()
    {
        QTest::keyClick(editor(), Qt::Key_Return);
        // Processes the queued events so the commit and any refusal have happened before the test
        // looks.
        QCoreApplication::processEvents();
    }

    void clickRow(int row)
    {
        // Clicks the centre of the row's column 1 cell in the viewport.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(model->index(row, 1)).center());
    }

    QStringList refused;
};

TEST_F(GridEditingTest, ANewRecordLeftWithoutTypingIsDropped)
{
    add({{"2008/1/9", "2330", 1}, {"2008/1/9", "1101", 2}});
    QLineEdit elsewhere(grid);
    elsewhere.show();
    // Each way of leaving is tried on a fresh insert at row 1; the rows are then group, new
    // record, 2330, 1101, so row 3 is the 1101 record.
    const std::pair<const char*, std::function<void()>> leavings[] = {
        {"a click on another row", [&] { clickRow(3); }},
        {"the focus on another control", [&] { elsewhere.setFocus(); }},
    };
    for (const auto& [leaving, leave] : leavings) {
        view()->setFocus();
        view()->setCurrentIndex(model->index(1, 0));
        press(Qt::Key_Insert);
        ASSERT_EQ(model->newRecordRow(), 1) << leaving;
        ASSERT_NE(editor(), view()) << leaving;
        leave();
        // After either way of leaving, the table is back to its two records in browse mode and the
        // grid shows them as before.
        EXPECT_EQ(trades.recordCount(), 2) << leaving;
        EXPECT_EQ(trades.state(), Table::State::Browse) << leaving;
        EXPECT_THAT(rows(), ElementsAre("交易日期 : 2008/1/9 ", "2330 1", "1101 2")) << leaving;
    }
}

TEST_F(GridEditingTest, AnEditorLeftUnchangedWritesNothing)
{
    add({{"2008/1/9", "2330", 1234}});
    // Stores values straight into the table: 12345 in column 3's field and 64.555 as opening
    // price, a value with more decimals than a price cell shows.
    trades.setCurrentRecord(0);
    trades.edit();
    trades.setNumber(TradeField::StrikeCound2, 12345);
    trades.setNumber(TradeField::OpeningPrice, 64.555);
    trades.post();
    add({{"2008/1/9", "1101", 2}});
    // Opens each of columns 3 to 5 on record 0's row and clicks another row without typing; the
    // editor must close and write nothing.
    for (const int column : {3, 4, 5}) {
        openEditor(1, column);
        clickRow(2);
        EXPECT_EQ(editor(), view());
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
    EXPECT_EQ(trades.number(0, TradeField::StrikeCound2), 12345);
    EXPECT_EQ(trades.number(0, TradeField::StrikePrice), 12340);
    // Leaving 64.555 unedited must not store the cell's rounded display.
    EXPECT_EQ(trades.number(0, TradeField::OpeningPrice), 64.555) << "not rounded to what the cell shows";
}

TEST_F(GridEditingTest, TypedThousandsSeparatorsNeverStoreAnotherNumber)
{
    add({{"2008/1/9", "2330", 1}});
    openEditor(1, 3);
    // Ctrl+A selects the editor's text so the typed keys replace it.
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor(), "1,000");
    commit();
    // The column 3 editor takes the comma, so committing "1,000" is refused and the field stays
    // null.
    EXPECT_EQ(refused, QStringList{"'1,000' is not a valid floating point value for field '成交筆數'"});
    EXPECT_TRUE(trades.isNull(0, TradeField::StrikeCound2));

    refused.clear();
    openEditor(1, 2);
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor(), "1,000");
    commit();
    // The volume editor in column 2 does not take the comma, so the typed keys leave "1000", and
    // that is stored.
    EXPECT_TRUE(refused.isEmpty()) << "the volume editor takes no separator";
    EXPECT_EQ(trades.number(0, TradeField::StrikeCound), 1000);

    // The same kind of text set through the model directly is refused and keeps 1000.
    EXPECT_FALSE(model->setData(model->index(1, 2), "2,000"));
    EXPECT_EQ(refused, QStringList{"'2,000' is not a valid floating point value for field '成交張數'"});
    EXPECT_EQ(trades.number(0, TradeField::StrikeCound), 1000);
}

TEST_F(GridTest, CtrlDeleteAsksOnRecordRowsOnly)
{
    add({{"2008/1/9", "2330", 1}, {"2008/1/9", "1101", 2}});
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(model->index(0, 0));
    press(Qt::Key_Delete, Qt::ControlModifier);
    // Ctrl+Delete on a group row asks nothing at all.
    EXPECT_TRUE(MessageBox::takeShown().empty()) << "nothing on a group row";

    grid->view()->setCurrentIndex(model->index(1, 0));
    MessageBox::answerWith(QMessageBox::Cancel);
    // Cancel on the confirmation keeps both records; the Ok that follows deletes the current one,
    // 2330, leaving 1101.
    press(Qt::Key_Delete, Qt::ControlModifier);
    const auto asked = MessageBox::takeShown();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Confirm");
    EXPECT_EQ(asked[0].text, "Delete record?");
    EXPECT_EQ(asked[0].icon, QMessageBox::Question);
    EXPECT_EQ(trades.recordCount(), 2);

    MessageBox::answerWith(QMessageBox::Ok);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(trades.recordCount(), 1);
    EXPECT_EQ(trades.text(0, TradeField::StockId), "1101");
}

TEST_F(GridTest, DownOnTheLastRowAppendsNothing)
{
    add({{"2008/1/9", "2330", 1}});
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(model->index(1, 0));
    // Down on the last record row moves nowhere and adds no record.
    press(Qt::Key_Down);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(trades.recordCount(), 1);
}

TEST_F(GridTest, FocusAndCurrentRecordFollowEachOther)
{
    add({{"2008/1/9", "2330", 1}, {"2008/1/9", "1101", 2}});
    // Grid row 1 is record 0, so selecting it makes record 0 current; setting record 1 from the
    // table and passing through a notification pause and resume moves the view to row 2.
    grid->view()->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(trades.currentRecord(), 0);
    trades.setCurrentRecord(1);
    trades.pauseNotifications();
    trades.resumeNotifications();
    EXPECT_EQ(grid->view()->currentIndex().row(), 2);
}

}  // namespace
