#include "app/range_dialog.h"
#include "app/unit1.h"
#include "dialogs/message_box.h"
#include "tables/cp950.h"
#include "tables/trade_tables.h"
#include "tests/support/exchange_fixtures.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_locale.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>


using dialogs::MessageBox;
using testing::ElementsAre;

namespace {

const QString quotePath = "/t11html/A11220080104.htm";

// Each test starts with a data folder of its own, holding a stock list of
// 2330 and 1101 and no trade file.
class WindowTest : public testing::Test {
protected:
    WindowTest()
    {
        MessageBox::answerWith(QMessageBox::Ok);
        writeFile(data.path("StockID"), "StockID\tStockName\r\n2330\t\r\n1101\t\r\n");
        serveNoEvents(server);
    }
    ~WindowTest() override { MessageBox::takeShown(); }

    // A file of the data folder, which the window reads and writes.
    QString dataFile(const char* name) const { return QString::fromStdString(data.path(name).string()); }

    // The program's options pointing at the local server, requests unspaced.
    ProgramOptions localOptions(QuoteSource source) const
    {
        ProgramOptions options;
        options.legacySite = options.sites.twse = options.sites.tpex = options.sites.isin = server.baseUrl();
        options.requestInterval = std::chrono::milliseconds(0);
        options.source = source;
        options.dataDir = data.path();
        return options;
    }

    // A window shown as the program shows it, fetching from the local server.
    std::unique_ptr<TForm1> shownWindow(QuoteSource source = QuoteSource::Legacy)
    {
        auto form = std::make_unique<TForm1>(tables::RegionalSettings{}, localOptions(source));
        form->show();
        return form;
    }

    // A shown window that has imported the fixture page for 2008/1/4.
    std::unique_ptr<TForm1> windowAfterImport()
    {
        auto form = shownWindow();
        server.serve(quotePath, fixture("quote_page_per_element.htm"));
        run(*form);
        return form;
    }

    // Clicks RUN and waits until it is done.
    static void run(TForm1& form, std::optional<QDate> date = QDate(2008, 1, 4))
    {
        form.cxDateEdit2->setDate(date);
        form.SpeedButton1->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.runInProgress(); }));
    }

    // Clicks 開啟 and waits until the table holds what was read.
    static void open(TForm1& form)
    {
        form.SpeedButton4->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isReadingTrade(); }));
    }

    // Runs act once, at the first event dispatched while RUN waits for the
    // browser to hand over the page's text.
    static void duringTheBodyRead(TForm1& form, std::function<void()> act)
    {
        auto* watch = new QTimer(&form);
        QObject::connect(watch, &QTimer::timeout, &form, [&form, watch, act = std::move(act)] {
            if (form.StatusPanel0->text() == "完成" && form.Memo1->toPlainText().isEmpty()) {
                watch->stop();
                act();
            }
        });
        watch->start(0);
    }

    void writeStockList(std::initializer_list<const char*> codes)
    {
        std::string list = "StockID\r\n";
        for (const char* code : codes)
            list.append(code).append("\r\n");
        writeFile(dataFile("StockID").toStdString(), list);
    }

    static std::vector<std::string> codes(const TForm1& form)
    {
        std::vector<std::string> result;
        for (int row = 0; row < form.dxMemData1.recordCount(); ++row)
            result.push_back(form.dxMemData1.fieldText(row, tables::TradeField::StockId) + " " +
                             form.dxMemData1.fieldText(row, tables::TradeField::TradeDate));
        return result;
    }

    const TempDir data;
    LocalHttpServer server;
};

TEST_F(WindowTest, ControlsSitWhereTheyBelongAndOnlyTheGridGrows)
{
    auto form = shownWindow();
    ASSERT_EQ(form->size(), QSize(893, 573));
    struct Band {
        QWidget* control;
        int top;
        int height;
    };
    const Band bands[] = {{form->CoolBar1, 0, 32},        {form->cxPageControl1, 32, 232}, {form->cxSplitter1, 264, 8},
                          {form->CoolBar2, 272, 32},      {form->dxDBGrid1, 304, 236},     {form->ProgressBar1, 540, 14},
                          {form->StatusBar1, 554, 19}};
    for (const auto& [control, top, height] : bands)
        EXPECT_EQ(control->geometry(), QRect(0, top, 893, height)) << control->metaObject()->className();
    const std::pair<QWidget*, QRect> tools[] = {
        {form->SpeedButton3, QRect(0, 0, 105, 24)}, {form->cxDateEdit2, QRect(105, 0, 121, 23)},
        {form->SpeedButton1, QRect(226, 0, 90, 24)}, {form->CheckBox1, QRect(316, 0, 122, 24)},
        {form->SpeedButton4, QRect(0, 0, 60, 24)},   {form->SpeedButton5, QRect(60, 0, 60, 24)},
        {form->SpeedButton2, QRect(120, 0, 60, 24)}};
    for (const auto& [control, place] : tools) {
        EXPECT_EQ(control->x(), place.x()) << control->objectName().toStdString();
        EXPECT_EQ(control->size(), place.size());
    }
    EXPECT_GE(form->sourceLabel->x(), 438) << "the source choice takes the free space after the check box";
    EXPECT_LT(form->sourceChoice->geometry().right(), 893);

    form->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->dxDBGrid1->geometry(), QRect(0, 304, 1000, 363));
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, 681, 1000, 19));
    EXPECT_EQ(form->cxPageControl1->height(), 232);
}

TEST_F(WindowTest, TheSplittersHotZoneCollapsesAndRestoresThePages)
{
    auto form = shownWindow();
    const QPoint hotZone = form->cxSplitter1->hotZone().center();
    QTest::mouseClick(form->cxSplitter1, Qt::LeftButton, {}, hotZone);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->cxPageControl1->height(), 0);
    EXPECT_EQ(form->dxDBGrid1->height(), 236 + 232);
    QTest::mouseClick(form->cxSplitter1, Qt::LeftButton, {}, hotZone);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->cxPageControl1->height(), 232);
    QTest::mouseClick(form->cxSplitter1, Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(form->cxPageControl1->height(), 232) << "a click beside the hot zone changes nothing";
}

TEST_F(WindowTest, StartsEmptyWithTheStockListRead)
{
    auto form = shownWindow();
    EXPECT_TRUE(MessageBox::takeShown().empty());
    EXPECT_EQ(form->windowTitle(), "抓取臺灣證券交易所--股市交易資訊");
    EXPECT_EQ(form->dataFolderPanel->toolTip(), dataFile("").chopped(1)) << "the status line names the data folder";
    EXPECT_EQ(form->cxDateEdit2->text(), "");
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->cxPageControl1->currentIndex(), 0);
    EXPECT_EQ(form->StatusPanel0->text(), "");
    EXPECT_EQ(form->StatusPanel1->text(), "【註：以上資料，僅供參考不作交易之依據！】");
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_TRUE(form->dxMemData1.isOpen());
    EXPECT_EQ(form->dxMemData1.recordCount(), 0);
    EXPECT_EQ(form->dxMemData2.recordCount(), 2);
}

TEST_F(WindowTest, AMissingStockListIsReportedAndTheWindowStillWorks)
{
    QFile::remove(dataFile("StockID"));
    auto form = shownWindow();
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].caption, "Project1");
    EXPECT_EQ(shown[0].text, "Cannot open file \"" + dataFile("StockID") + "\". No such file or directory.");
    EXPECT_FALSE(form->dxMemData2.isOpen());

    server.serve(quotePath, fixture("quote_page_per_element.htm"));
    run(*form);
    EXPECT_EQ(form->StatusPanel0->text(), "完成");
    EXPECT_EQ(form->dxMemData1.recordCount(), 0);
}

TEST_F(WindowTest, RunImportsTheRowsOfListedCodes)
{
    for (const char* page : {"quote_page_per_element.htm", "quote_page_one_line.htm", "quote_page_lower_case.htm"}) {
        auto form = shownWindow();
        server.serve(quotePath, fixture(page));
        run(*form);
        EXPECT_THAT(codes(*form), ElementsAre("2330 2008/1/4", "1101 2008/1/4")) << page;
        EXPECT_EQ(form->StatusPanel0->text(), "完成");
        EXPECT_EQ(form->ProgressBar1->value(), 0);
        EXPECT_THAT(form->Memo1->toPlainText().toStdString(), testing::HasSubstr("\n<TR>\n"));
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    }
    EXPECT_TRUE(MessageBox::takeShown().empty());
}

TEST_F(WindowTest, RunTwiceDoublesTheDateUnlessCheckingDuplicates)
{
    auto form = windowAfterImport();
    run(*form);
    EXPECT_EQ(form->dxMemData1.recordCount(), 4);
    form->CheckBox1->setChecked(true);
    run(*form);
    EXPECT_EQ(form->dxMemData1.recordCount(), 4);
    EXPECT_EQ(server.requestCount(quotePath), 3);
}

TEST_F(WindowTest, AMissingPageImportsNothing)
{
    auto form = shownWindow();
    run(*form);
    EXPECT_EQ(server.requestCount(quotePath), 1);
    EXPECT_EQ(form->dxMemData1.recordCount(), 0);
    EXPECT_EQ(form->StatusPanel0->text(), "完成");
    EXPECT_TRUE(MessageBox::takeShown().empty());
}

TEST_F(WindowTest, ABlankDateDoesNothing)
{
    auto form = shownWindow();
    DocumentLoaded = true;
    run(*form, std::nullopt);
    EXPECT_FALSE(DocumentLoaded);
    EXPECT_EQ(server.requestCount(quotePath), 0);
    EXPECT_EQ(form->StatusPanel0->text(), "");

    form->cxDateEdit2->setText("  ");
    form->SpeedButton1->click();
    EXPECT_EQ(server.requestCount(quotePath), 0);
}

TEST_F(WindowTest, TheDateEditorTakesTypedDatesAndRefusesOthers)
{
    auto form = shownWindow();
    DateEdit& editor = *form->cxDateEdit2;
    editor.setText("2008/1/5");
    editor.commitText();
    EXPECT_EQ(editor.date(), QDate(2008, 1, 5));
    editor.selectAll();
    QTest::keyClicks(&editor, "2008/2/29");
    editor.commitText();
    EXPECT_EQ(editor.date(), QDate(2008, 2, 29));
    editor.setText("2008/2/30");
    editor.commitText();
    EXPECT_EQ(editor.date(), QDate(2008, 2, 29));
    EXPECT_EQ(editor.text(), "2008/2/29");
    editor.setText("");
    editor.commitText();
    EXPECT_EQ(editor.date(), std::nullopt);
}

TEST_F(WindowTest, SaveAndOpenKeepTheTradeTable)
{
    auto form = windowAfterImport();
    form->SpeedButton5->click();
    const std::string saved = readFile(dataFile("Trade").toStdString());
    EXPECT_THAT(saved, testing::StartsWith("StockID\tStockName\tStrikeCound"));
    EXPECT_THAT(saved, testing::HasSubstr("\t45219360.00\t11020\t2903445873\t64.50\t"));
    EXPECT_EQ(form->dxMemData1.field(tables::TradeField::StrikeCound).displayFormat, "#,##0");

    run(*form);
    ASSERT_EQ(form->dxMemData1.recordCount(), 4);
    form->SpeedButton4->click();
    EXPECT_TRUE(form->isReadingTrade()) << "read on a worker, the window free meanwhile";
    EXPECT_EQ(form->dxMemData1.recordCount(), 4) << "the table is replaced only once the file is read";
    for (const QToolButton* command : {form->SpeedButton1, form->SpeedButton4, form->SpeedButton5, form->rangeButton})
        EXPECT_FALSE(command->isEnabled()) << command->text().toStdString() << " waits";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isReadingTrade(); }));
    EXPECT_TRUE(form->SpeedButton5->isEnabled());
    EXPECT_THAT(codes(*form), ElementsAre("2330 2008/1/4", "1101 2008/1/4"));
    EXPECT_EQ(form->dxMemData1.fieldText(0, tables::TradeField::StrikeCound), "45,219,360");
    EXPECT_TRUE(MessageBox::takeShown().empty());

    form->SpeedButton4->click();
    form->dxMemData1.setCurrentRecord(0);
    form->dxMemData1.deleteRecord();  // an edit while the file is read
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isReadingTrade(); }));
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0].text.toStdString(), testing::StartsWith("讀取「Trade」期間表格有了變更"));
    EXPECT_THAT(codes(*form), ElementsAre("1101 2008/1/4")) << "the edit is not thrown away for the file";
}

TEST_F(WindowTest, OpenNamesABadLineKeepsTheOthersAndNeverSavesOverIt)
{
    auto form = shownWindow();
    open(*form);
    EXPECT_TRUE(form->dxMemData1.isOpen()) << "no trade file gives an empty table";
    EXPECT_TRUE(MessageBox::takeShown().empty());

    const std::string damaged = "StockID\tStrikeCound\r\n2330\t5\r\n2317\t1,234\r\n1101\t7\r\n";
    writeFile(dataFile("Trade").toStdString(), damaged);
    open(*form);
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0].text.toStdString(),
                testing::HasSubstr("「" + dataFile("Trade").toStdString() +
                          "」第 3 行：'1,234' is not a valid floating point value for field '成交張數'"));
    EXPECT_THAT(codes(*form), ElementsAre("2330 ", "1101 "));
    EXPECT_EQ(form->dxMemData1.field(tables::TradeField::StrikePrice).displayFormat, "#,##0");

    form->SpeedButton5->click();  // 存檔
    EXPECT_THAT(MessageBox::takeShown().at(0).text.toStdString(), testing::HasSubstr("不會改寫它"));
    EXPECT_EQ(readFile(dataFile("Trade").toStdString()), damaged);
}

TEST_F(WindowTest, ExportWritesTheGridToTheChosenFormat)
{
    const TempDir dir;
    auto form = windowAfterImport();

    const QString name = QString::fromStdString(dir.path("quotes").string());
    dialogs::SaveDialog::answerNext(std::pair(name, 3));
    form->SpeedButton2->click();
    const std::string text = readFile(dir.path("quotes.txt"));
    EXPECT_THAT(tables::fromCp950(text), testing::StartsWith("證券代號\n證券名稱\n成交張數\n"));
    EXPECT_THAT(tables::fromCp950(text), testing::HasSubstr("本益比\r\n\r\n交易日期 : 2008/1/4 \r\n2330\n台積電\n45,219,360\n"));
    EXPECT_EQ(form->SaveDialog1.filterIndex, 3);

    dialogs::SaveDialog::answerNext(std::nullopt);
    form->SpeedButton2->click();
    EXPECT_EQ(form->SaveDialog1.filterIndex, 3) << "a cancelled dialog keeps the entry";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    dialogs::SaveDialog::answerNext(std::pair(QString::fromStdString(dir.path("report.htm").string()), 1));
    form->SpeedButton2->click();
    EXPECT_TRUE(std::filesystem::exists(dir.path("report.htm.htm")));
    EXPECT_TRUE(form->SaveDialog1.fileName.endsWith("report.htm"));
    EXPECT_TRUE(MessageBox::takeShown().empty());
}

TEST_F(WindowTest, RisesAreDrawnRedAndFallsGreenUnlessSelected)
{
    auto form = shownWindow();
    const QColor normal(1, 2, 3);
    const auto colour = [&](bool selected, int field, const char* value) {
        grid::CustomDrawCell cell{selected, field, *value == 0, tables::toCp950(value), normal};
        form->dxDBGrid1CustomDrawCell(cell);
        return cell.fontColor;
    };
    EXPECT_EQ(colour(false, tables::TradeField::PriceFluctuation, "▲"), QColor(255, 0, 0));
    EXPECT_EQ(colour(false, tables::TradeField::PriceFluctuation, "▼"), QColor(0, 128, 0));
    EXPECT_EQ(colour(true, tables::TradeField::PriceFluctuation, "▲"), normal);
    EXPECT_EQ(colour(false, tables::TradeField::PriceFluctuation, ""), normal);
    EXPECT_EQ(colour(false, tables::TradeField::StockName, "▲"), normal);
}

TEST_F(WindowTest, ClosingTheWindowWhileRunWaitsEndsRunAndLeavesNothingBehind)
{
    const std::pair<const char*, std::function<void(TForm1&)>> moments[] = {
        {"waiting for the page", [this](TForm1& form) { server.whenRequested(quotePath, [&form] { form.close(); }); }},
        {"reading the page's text", [](TForm1& form) { duringTheBodyRead(form, [&form] { form.close(); }); }},
    };
    for (const auto& [moment, closeWindow] : moments) {
        server.serve(quotePath, fixture("quote_page_per_element.htm"));
        auto form = shownWindow();
        closeWindow(*form);
        run(*form);
        server.whenRequested(quotePath, nullptr);
        EXPECT_FALSE(form->isVisible()) << moment;
        EXPECT_EQ(form->dxMemData1.recordCount(), 0) << moment;
        form.reset();  // the browser answers what was left open as it goes
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(dataFile("Trade"))) << moment;
        EXPECT_TRUE(MessageBox::takeShown().empty()) << moment;
    }
}

TEST_F(WindowTest, CommandsClickedWhileRunReadsThePageWaitTheirTurn)
{
    auto form = shownWindow();
    server.serve(quotePath, fixture("quote_page_per_element.htm"));
    int requestsWhenClicked = -1;
    duringTheBodyRead(*form, [&] {
        form->SpeedButton1->click();
        form->SpeedButton5->click();
        requestsWhenClicked = server.requestCount(quotePath);
    });
    run(*form);
    EXPECT_EQ(requestsWhenClicked, 1);
    EXPECT_EQ(form->dxMemData1.recordCount(), 2);
    EXPECT_FALSE(QFile::exists(dataFile("Trade")));

    EXPECT_TRUE(QTest::qWaitFor([&] { return form->dxMemData1.recordCount() == 4; }));
    EXPECT_EQ(server.requestCount(quotePath), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dataFile("Trade")); }));
}

TEST_F(WindowTest, RunShowsItIsLoadingWhileItWaits)
{
    auto form = shownWindow();
    server.serve(quotePath, fixture("quote_page_per_element.htm"));
    QString status;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    server.whenRequested(quotePath, [&] {
        status = form->StatusPanel0->text();
        cursor = form->cursor().shape();
    });
    run(*form);
    EXPECT_EQ(status, "正在載入網頁...");
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(form->StatusPanel0->text(), "完成");
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowTest, RunTakesTheDateAsTypedAndAsChangedDuringTheWait)
{
    const struct {
        const char* typed;            // before RUN, not confirmed
        const char* duringTheWait;    // typed while the page loads, or nothing
        const char* tradeDate;
    } cases[] = {
        {"2008/1/4", nullptr, "2008/1/4"},
        {"2008/1/4", "2008/1/5", "2008/1/5"},
        {"2008/1/4", "", "2008/1/4"},
    };
    server.serve(quotePath, fixture("quote_page_per_element.htm"));
    for (const auto& c : cases) {
        auto form = shownWindow();
        form->cxDateEdit2->setText(c.typed);
        server.whenRequested(quotePath, [&] {
            if (c.duringTheWait) {
                form->cxDateEdit2->setText(c.duringTheWait);
                form->cxDateEdit2->commitText();
            }
        });
        const int requestsBefore = server.requestCount(quotePath);
        form->SpeedButton1->click();
        EXPECT_EQ(server.requestCount(quotePath), requestsBefore + 1) << c.typed;
        EXPECT_THAT(codes(*form), ElementsAre(std::string("2330 ") + c.tradeDate, std::string("1101 ") + c.tradeDate));
    }
}

TEST_F(WindowTest, AFallReachesTheTradeTableAsItsMark)
{
    writeStockList({"2330", "2881"});
    auto form = windowAfterImport();
    ASSERT_THAT(codes(*form), ElementsAre("2330 2008/1/4", "2881 2008/1/4"));
    EXPECT_EQ(form->dxMemData1.text(0, tables::TradeField::PriceFluctuation), tables::toCp950("▲"));
    EXPECT_EQ(form->dxMemData1.text(1, tables::TradeField::PriceFluctuation), tables::toCp950("▼"));
}

TEST_F(WindowTest, APageWithoutLinesLeavesTheProgressBarAtRest)
{
    auto form = shownWindow();
    server.serve(quotePath, "<html><body></body></html>");
    run(*form);
    EXPECT_EQ(form->Memo1->toPlainText(), "");
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_GT(form->ProgressBar1->maximum(), form->ProgressBar1->minimum()) << "0..0 draws a busy bar";
}

TEST_F(WindowTest, GroupRowsOfAVolumeKeepTheirSeparatorsAfterSaveAndOpen)
{
    auto form = windowAfterImport();
    form->DataSource1->setGroupFields({tables::TradeField::TradeDate, tables::TradeField::StrikeCound});
    for (QToolButton* command : {form->SpeedButton5, form->SpeedButton4}) {
        command->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isReadingTrade(); }));
        EXPECT_EQ(form->DataSource1->index(1, 0).data().toString(), "成交張數 : 12,034,882 ") << command->text().toStdString();
    }
}

TEST_F(WindowTest, FileErrorsReachTheBoxAndSaveAndOpenRestoreTheVolumeFormats)
{
    const TempDir dir;
    const QString trade = dataFile("Trade");
    const QString lostExport = QString::fromStdString(dir.path("gone/quotes").string());
    const struct {
        const char* command;
        std::function<void()> prepare;
        QToolButton* TForm1::*button;
        QString message;
        int recordsAfter;
    } cases[] = {
        {"存檔 over a folder", [&] { QDir().mkpath(trade + "/in-the-way"); }, &TForm1::SpeedButton5,
         "Cannot create file \"" + trade + "\". Is a directory.", 2},
        {"開啟 of a file that cannot be looked at", [&] { QFile::link(trade, trade); }, &TForm1::SpeedButton4,
         "Cannot open file \"" + trade + "\". Too many levels of symbolic links.", 0},
        {"匯出 into a missing folder", [&] { dialogs::SaveDialog::answerNext(std::pair(lostExport, 3)); }, &TForm1::SpeedButton2,
         "Cannot create file \"" + lostExport + ".txt\". No such file or directory.", 2},
    };
    for (const auto& c : cases) {
        auto form = windowAfterImport();
        c.prepare();
        ((*form).*c.button)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isReadingTrade(); })) << c.command;
        const auto shown = MessageBox::takeShown();
        ASSERT_EQ(shown.size(), 1u) << c.command;
        EXPECT_EQ(shown[0].text, c.message) << c.command;
        EXPECT_EQ(form->dxMemData1.recordCount(), c.recordsAfter) << c.command;
        for (const int volume : {tables::TradeField::StrikeCound, tables::TradeField::StrikeCound2, tables::TradeField::StrikePrice})
            EXPECT_EQ(form->dxMemData1.field(volume).displayFormat, "#,##0") << c.command;
        QDir(trade).removeRecursively();
        QFile::remove(trade);
    }
}

TEST_F(WindowTest, SystemErrorTextsAreReadableInAChineseLocale)
{
    QFile::remove(dataFile("StockID"));
    const ThreadLocale chinese("zh_TW.UTF-8");
    auto form = shownWindow();
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Cannot open file \"" + dataFile("StockID") + "\". 沒有此一檔案或目錄.");
}

// RUN with today's exchanges, against answers written after theirs.
class TodayTest : public WindowTest {
protected:
    TodayTest()
    {
        writeStockList({"2330", "1101", "0050", "2881", "00632R", "9958", "6488", "8069", "006201", "5483"});
        serveAnswer(twsePath, "twse_20230130.json");
        serveAnswer(tpexPath, "tpex_20230130.json");
    }

    void serveAnswer(const QString& path, const char* name) { server.serve(path, fixture(name), json); }

    std::unique_ptr<TForm1> runToday(QDate date = QDate(2023, 1, 30))
    {
        auto form = shownWindow(QuoteSource::Today);
        run(*form, date);
        return form;
    }

    static inline const QByteArray json = "application/json;charset=UTF-8";
    static inline const QString twsePath = twseAnswerPath(QDate(2023, 1, 30));
    static inline const QString tpexPath = tpexAnswerPath(QDate(2023, 1, 30));
};

TEST_F(TodayTest, RunAddsTheListedRowsOfBothExchangesInAnswerOrder)
{
    auto form = runToday();
    EXPECT_TRUE(MessageBox::takeShown().empty());
    EXPECT_THAT(codes(*form), ElementsAre("2330 2023/1/30", "1101 2023/1/30", "0050 2023/1/30", "2881 2023/1/30",
                                          "00632R 2023/1/30", "9958 2023/1/30", "6488 2023/1/30", "8069 2023/1/30",
                                          "006201 2023/1/30", "5483 2023/1/30"));
    const auto text = [&](int row, int field) { return tables::fromCp950(form->dxMemData1.fieldText(row, field)); };
    EXPECT_EQ(text(0, tables::TradeField::StrikeCound), "33,915");
    EXPECT_EQ(text(0, tables::TradeField::PriceFluctuation), "▲");
    EXPECT_EQ(text(3, tables::TradeField::PriceFluctuation), "X");
    EXPECT_EQ(text(5, tables::TradeField::ClosingPrice), "") << "no trade is no price, never 0";
    EXPECT_EQ(text(7, tables::TradeField::PriceFluctuationPrice), "");
    EXPECT_EQ(server.requestCount(twsePath), 1);
    EXPECT_EQ(server.requestCount(tpexPath), 1);
    EXPECT_EQ(form->StatusPanel0->text(), "2023/1/30 除權息等事件 0 筆") << "2881 is marked X: the day's events were asked";
    EXPECT_EQ(server.requestCount("/www/zh-tw/bulletin/etfRvsRslt"), 1);
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);

    EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QString::fromUtf8(fixture("twse_20230130.json").trimmed())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->WebBrowser1->url().isLocalFile(); }));
    const QString page = QString::fromUtf8(readFile(form->WebBrowser1->url().toLocalFile().toStdString()));
    EXPECT_THAT(page.toStdString(), testing::HasSubstr("每日收盤行情"));
    EXPECT_EQ(page.count("<tr class=\"imported\">"), 10);
    EXPECT_EQ(page.count("<tr"), 2 + 12) << "both tables' captions and every row";
}

TEST_F(TodayTest, RunWaitsForItsAnswerBeforeAnotherRequest)
{
    auto form = shownWindow(QuoteSource::Today);
    server.whenRequested(twsePath, [&] { form->SpeedButton1->click(); });
    run(*form, QDate(2023, 1, 30));
    server.whenRequested(twsePath, nullptr);
    EXPECT_EQ(server.requestCount(twsePath), 1);
    EXPECT_EQ(form->dxMemData1.recordCount(), 10);
}

TEST_F(TodayTest, TpexIsAskedOnlyForListedCodesTheStockExchangeLacks)
{
    writeStockList({"2330", "2317"});
    auto form = runToday();
    EXPECT_THAT(codes(*form), ElementsAre("2330 2023/1/30", "2317 2023/1/30"));
    EXPECT_EQ(server.requestCount(tpexPath), 0);
    EXPECT_EQ(server.requestCount("/www/zh-tw/bulletin/exDailyQ"), 0) << "no record marked X: no events asked";
    EXPECT_EQ(form->StatusPanel0->text(), "完成");
}

TEST_F(TodayTest, TheDuplicateCheckSkipsTheRowsAlreadyCollected)
{
    auto form = runToday();
    form->CheckBox1->setChecked(true);
    run(*form, QDate(2023, 1, 30));
    EXPECT_EQ(form->dxMemData1.recordCount(), 10);
    form->CheckBox1->setChecked(false);
    run(*form, QDate(2023, 1, 30));
    EXPECT_EQ(form->dxMemData1.recordCount(), 20);
}

TEST_F(TodayTest, ADayWithoutTradingSaysSoAndAddsNothing)
{
    serveAnswer(twsePath, "twse_no_trading.json");
    auto form = runToday();
    EXPECT_TRUE(MessageBox::takeShown().empty());
    EXPECT_EQ(form->dxMemData1.recordCount(), 0);
    EXPECT_EQ(form->StatusPanel0->text(), "證交所沒有 2023/1/30 的行情資料");
    EXPECT_EQ(server.requestCount(tpexPath), 0);
}

TEST_F(TodayTest, AFailureShowsWhatWentWrongAndAddsNothing)
{
    const struct {
        const char* failure;
        std::function<void()> serve;
        const char* message;
    } cases[] = {
        {"HTTP 404", [&] { server.remove(twsePath); },
         "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）回應 HTTP 404，沒有取得行情。"},
        {"block page",
         [&] { server.serve(twsePath, "<html><body>因為安全性考量 FOR SECURITY REASONS, THIS PAGE CAN NOT BE ACCESSED</body></html>", "text/html"); },
         "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）因安全性考量，暫時拒絕來自這個位址的要求。請過一段時間再試。"},
        {"not JSON", [&] { server.serve(twsePath, "{\"stat\":", json); },
         "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）的回應不是預期的行情資料：回應不是 JSON 格式的行情資料。"},
        {"another date", [&] { server.serve(twsePath, fixture("twse_20230130.json").replace("\"date\":\"20230130\"}", "\"date\":\"20230131\"}"), json); },
         "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）回應的是 20230131 的行情，不是要求的日期。"},
    };
    for (const auto& c : cases) {
        c.serve();
        auto form = runToday();
        const auto shown = MessageBox::takeShown();
        ASSERT_EQ(shown.size(), 1u) << c.failure;
        EXPECT_EQ(shown[0].caption, "Project1");
        EXPECT_EQ(shown[0].text, c.message) << c.failure;
        EXPECT_EQ(form->dxMemData1.recordCount(), 0) << c.failure;
        EXPECT_EQ(form->StatusPanel0->text(), "") << c.failure;
        serveAnswer(twsePath, "twse_20230130.json");
        serveAnswer(tpexPath, "tpex_20230130.json");
    }
}

TEST_F(TodayTest, ARowThatDoesNotReadIsNamedAtTheEndAndTheOthersAreAdded)
{
    server.serve(tpexPath, tpexAnswerWithBadClose(), json);
    auto form = runToday();
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "有 1 項未能取得或讀取：\n櫃買中心（/www/zh-tw/afterTrading/dailyQuotes，2023/1/30）第 1 列："
                             "證券 6488 的「收盤」不是數字：「46８」。");
    EXPECT_THAT(codes(*form), ElementsAre("2330 2023/1/30", "1101 2023/1/30", "0050 2023/1/30", "2881 2023/1/30",
                                          "00632R 2023/1/30", "9958 2023/1/30", "8069 2023/1/30", "006201 2023/1/30",
                                          "5483 2023/1/30"));
}

TEST_F(TodayTest, AnExchangeThatCannotBeReachedIsNamed)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    ProgramOptions options = localOptions(QuoteSource::Today);
    options.sites = {nobody, nobody};
    TForm1 form(tables::RegionalSettings{}, options);
    form.show();
    run(form, QDate(2023, 1, 30));
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "無法從證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）取得行情：Connection refused。");
    EXPECT_EQ(form.dxMemData1.recordCount(), 0);
}

TEST_F(TodayTest, TheSourceIsRememberedAndTheCommandLineWinsForOneRun)
{
    {
        auto form = shownWindow(QuoteSource::Today);
        form->sourceChoice->setCurrentIndex(1);
        form->sourceChoice->activated(1);
    }
    TForm1 remembering(tables::RegionalSettings{}, {});
    EXPECT_EQ(remembering.sourceChoice->currentText(), "舊版網頁");
    ProgramOptions today;
    today.source = QuoteSource::Today;
    TForm1 overridden(tables::RegionalSettings{}, today);
    EXPECT_EQ(overridden.sourceChoice->currentText(), "證交所");
    EXPECT_EQ(TForm1(tables::RegionalSettings{}, {}).sourceChoice->currentText(), "舊版網頁") << "an override is not remembered";
    QSettings().remove("source");
    EXPECT_EQ(TForm1(tables::RegionalSettings{}, {}).sourceChoice->currentText(), "證交所") << "the default";
}

TEST_F(WindowTest, ARangeCollectsTheDaysChipsWhenAsked)
{
    writeStockList({"2330", "1101"});
    server.serve(twseAnswerPath(QDate(2023, 1, 30)), twseAnswerFor(QDate(2023, 1, 30)), "application/json");
    for (const auto& [path, name] : chipsAnswers)
        server.serve(path, fixture(name), "application/json");
    auto form = shownWindow(QuoteSource::Today);
    form->rangeButton->click();
    RangeDialog& dialog = *form->rangeDialog;
    dialog.offer(QDate(2023, 1, 30), QDate(2023, 1, 30));
    dialog.chips->setChecked(true);
    dialog.startButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }));
    QStringList log;
    for (int line = 0; line < dialog.log->count(); ++line)
        log.append(dialog.log->item(line)->text());
    EXPECT_EQ(log, (QStringList{"2023/1/30 上市 7 筆，加入 2 筆", "2023/1/30 籌碼：三大法人 1 筆、融資融券 1 筆、本益比 2 筆"}));
    EXPECT_TRUE(QFile::exists(dataFile("Institutional")));
}

TEST_F(WindowTest, ARangeCollectsEachTradingDayOnceAndSavesAfterEach)
{
    writeStockList({"2330", "1101"});
    const QByteArray json = "application/json;charset=UTF-8";
    for (const QDate date : {QDate(2023, 1, 27), QDate(2023, 1, 30), QDate(2023, 2, 1)})
        server.serve(twseAnswerPath(date), twseAnswerFor(date), json);
    for (const QDate date : {QDate(2023, 1, 28), QDate(2023, 1, 31)})
        server.serve(twseAnswerPath(date), fixture("twse_no_trading.json"), json);

    auto form = shownWindow(QuoteSource::Today);
    form->rangeButton->click();
    RangeDialog& dialog = *form->rangeDialog;
    ASSERT_TRUE(dialog.isVisible());
    dialog.offer(QDate(2023, 1, 27), QDate(2023, 2, 1));
    EXPECT_EQ(dialog.estimate->text(), "要查詢 5 天（週日略過），每次要求間隔 0 秒，預計約需 0 秒");
    dialog.startButton->click();
    EXPECT_FALSE(form->SpeedButton1->isEnabled()) << "RUN waits while a range runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }));
    EXPECT_TRUE(form->SpeedButton1->isEnabled());

    QStringList log;
    for (int line = 0; line < dialog.log->count(); ++line)
        log.append(dialog.log->item(line)->text());
    EXPECT_EQ(log, (QStringList{"2023/1/27 上市 7 筆，加入 2 筆", "2023/1/28 無交易資料", "2023/1/29 週日，不交易",
                                "2023/1/30 上市 7 筆，加入 2 筆", "2023/1/31 無交易資料", "2023/2/1 上市 7 筆，加入 2 筆",
                                "2023/1/27–2023/2/1 除權息等事件 0 筆"}));
    EXPECT_THAT(codes(*form), ElementsAre("2330 2023/1/27", "1101 2023/1/27", "2330 2023/1/30", "1101 2023/1/30",
                                          "2330 2023/2/1", "1101 2023/2/1"));
    EXPECT_EQ(dialog.progress->value(), dialog.progress->maximum());
    EXPECT_EQ(dialog.recordsAdded->text(), "已加入 6 筆");
    const std::string saved = readFile(dataFile("Trade").toStdString());
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + 6);

    dialog.offer(QDate(2023, 1, 27), QDate(2023, 2, 1));
    dialog.startButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }));
    EXPECT_EQ(form->dxMemData1.recordCount(), 6) << "collected dates are passed";
    EXPECT_EQ(server.requestCount(twseAnswerPath(QDate(2023, 1, 30))), 1);
    EXPECT_TRUE(MessageBox::takeShown().empty());
}

TEST_F(WindowTest, ClosingTheWindowDuringARangeAsksOnceThenCancels)
{
    writeStockList({"2330"});
    const QDate date(2023, 1, 30);
    server.serve(twseAnswerPath(date), twseAnswerFor(date), "application/json");
    auto form = shownWindow(QuoteSource::Today);
    form->rangeButton->click();
    form->rangeDialog->offer(date, date);
    bool closedWhileRunning = false;
    server.whenRequested(twseAnswerPath(date), [&] {
        MessageBox::answerWith(QMessageBox::Cancel);
        EXPECT_FALSE(form->close()) << "the user said no";
        MessageBox::answerWith(QMessageBox::Ok);
        closedWhileRunning = form->close();
    });
    form->rangeDialog->startButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->rangeDialog->isRunning(); }));
    EXPECT_TRUE(closedWhileRunning);
    EXPECT_EQ(MessageBox::takeShown().size(), 2u);
}

// Trade shared with other writers: a range, another window, a job from cron.
class SharedTradeTest : public WindowTest {
protected:
    SharedTradeTest()
    {
        writeStockList({"2330", "1101"});
        for (const QDate date : {QDate(2023, 1, 27), QDate(2023, 1, 30), QDate(2023, 1, 31)})
            server.serve(twseAnswerPath(date), twseAnswerFor(date), "application/json");
    }

    // Another writer, as the user would run one: opens Trade, collects a date, saves.
    void collectElsewhere(QDate date)
    {
        auto other = shownWindow(QuoteSource::Today);
        open(*other);
        run(*other, date);
        other->SpeedButton5->click();
    }

    std::vector<std::string> savedDates() const { return savedTradeDates(data.path("Trade")); }
};

TEST_F(SharedTradeTest, ARangeStartsFromTradeWhenTheTableNeverReadIt)
{
    collectElsewhere(QDate(2023, 1, 30));
    const std::string before = readFile(dataFile("Trade").toStdString());

    auto form = shownWindow(QuoteSource::Today);
    EXPECT_EQ(form->dxMemData1.recordCount(), 0) << "the table starts empty";
    form->rangeButton->click();
    RangeDialog& dialog = *form->rangeDialog;
    EXPECT_EQ(dialog.fromEdit->date(), QDate(2023, 1, 31)) << "the day after Trade's latest date";
    dialog.fromEdit->setDate(QDate(2023, 1, 30));
    dialog.toEdit->setDate(QDate(2023, 1, 31));
    dialog.startButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }));
    EXPECT_EQ(dialog.log->item(0)->text(), "2023/1/30 略過 (已有)");
    const std::string after = readFile(dataFile("Trade").toStdString());
    EXPECT_TRUE(after.starts_with(before)) << "every record Trade held stays as it was";
    EXPECT_THAT(savedDates(), ElementsAre("2023/1/30", "2023/1/30", "2023/1/31", "2023/1/31"));
    EXPECT_EQ(server.requestCount(twseAnswerPath(QDate(2023, 1, 30))), 1);
}

TEST_F(SharedTradeTest, SaveAsksOnceWhenAnotherWriterSavedAndMergesByDefault)
{
    const struct {
        QMessageBox::StandardButton answer;
        std::vector<std::string> saved;
    } cases[] = {
        {QMessageBox::Save, {"2023/1/30", "2023/1/30", "2023/1/27", "2023/1/27", "2023/1/31", "2023/1/31"}},
        {QMessageBox::Discard, {"2023/1/30", "2023/1/30", "2023/1/27", "2023/1/27"}},
        {QMessageBox::Cancel, {"2023/1/30", "2023/1/30", "2023/1/31", "2023/1/31"}},
    };
    for (const auto& c : cases) {
        QFile::remove(dataFile("Trade"));
        collectElsewhere(QDate(2023, 1, 30));
        auto form = shownWindow(QuoteSource::Today);
        open(*form);
        run(*form, QDate(2023, 1, 27));
        collectElsewhere(QDate(2023, 1, 31));
        MessageBox::takeShown();

        MessageBox::answerWith(c.answer);
        form->SpeedButton5->click();
        const auto shown = MessageBox::takeShown();
        ASSERT_EQ(shown.size(), 1u) << c.answer;
        EXPECT_THAT(shown[0].text.toStdString(), testing::StartsWith("「Trade」在本視窗上次開啟或存檔後，已被其他程式變更。"));
        EXPECT_EQ(savedDates(), c.saved) << c.answer;
        MessageBox::answerWith(QMessageBox::Ok);
    }
}

TEST_F(SharedTradeTest, TheWindowReadsTradeAgainWhenAnotherWriterSavedAndNothingIsUnsaved)
{
    collectElsewhere(QDate(2023, 1, 30));
    auto form = shownWindow(QuoteSource::Today);
    open(*form);
    collectElsewhere(QDate(2023, 1, 31));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->dxMemData1.recordCount() == 4; }));
    EXPECT_EQ(form->StatusPanel0->text(), "已重新讀取更新的「Trade」");

    run(*form, QDate(2023, 1, 27));
    collectElsewhere(QDate(2023, 1, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->StatusPanel0->text() == "「Trade」已變更，存檔時合併"; }));
    EXPECT_EQ(form->dxMemData1.recordCount(), 6) << "unsaved records are never read over";
}

TEST_F(SharedTradeTest, ClosingDuringAHeldAnswerKeepsTheFinishedDatesAndEndsCleanly)
{
    for (const bool closedFirst : {true, false}) {
        QFile::remove(dataFile("Trade"));
        auto form = shownWindow(QuoteSource::Today);
        form->rangeButton->click();
        form->rangeDialog->offer(QDate(2023, 1, 30), QDate(2023, 1, 31));
        bool ended = false;
        server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] {
            if (closedFirst) {
                EXPECT_TRUE(form->close());
                EXPECT_FALSE(form->rangeDialog->isRunning()) << "the date in flight is dropped at once";
            }
            form.reset();  // as the program ends, with the answer still on its way
            ended = true;
        });
        form->rangeDialog->startButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }));
        QCoreApplication::processEvents();  // the held answer arrives to nobody
        EXPECT_THAT(savedDates(), ElementsAre("2023/1/30", "2023/1/30")) << closedFirst;
    }
}

TEST_F(WindowTest, TheChartTabDrawsTheCurrentSecuritysDaysInDateOrder)
{
    writeStockList({"2330", "1101"});
    for (const QDate date : {QDate(2023, 1, 31), QDate(2023, 1, 30)})
        server.serve(twseAnswerPath(date), twseAnswerFor(date), "application/json");
    auto form = shownWindow(QuoteSource::Today);
    run(*form, QDate(2023, 1, 31));
    run(*form, QDate(2023, 1, 30));
    const int panelHeight = form->cxPageControl1->height();
    form->cxPageControl1->setCurrentWidget(form->chartTab);
    EXPECT_EQ(form->cxPageControl1->tabText(2), "走勢圖");
    EXPECT_GT(form->cxPageControl1->height(), panelHeight) << "the chart is given room to be read";

    const int row = form->DataSource1->rowOfRecord(1);  // 1101 of 2023/1/31
    form->dxDBGrid1->view()->setCurrentIndex(form->DataSource1->index(row, 0));
    const chart::PriceChart& drawn = *form->priceChart;
    EXPECT_EQ(drawn.title(), "1101 台泥");
    const auto& days = drawn.lines().series.days;
    ASSERT_EQ(days.size(), 2u);
    EXPECT_LT(days[0].date, days[1].date) << "by date, not by import";
    EXPECT_EQ(days[0].close, 38.9);
    EXPECT_EQ(drawn.slotWindow().count(), 2u);

    // A cron job fetches the events meanwhile: the chart reads them when it next draws.
    writeFile(dataFile("Events").toStdString(), "StockID\tKind\tEventDate\tCloseBefore\tReference\r\n"
                                                "2330\t\xb0\xa3\xc5\x76\xae\xa7\t2023/1/31\t538\t134.5\r\n");
    form->dxDBGrid1->view()->setCurrentIndex(form->DataSource1->index(form->DataSource1->rowOfRecord(0), 0));
    EXPECT_EQ(drawn.title(), "2330 台積電") << "moving to another security redraws";
    ASSERT_EQ(drawn.lines().marks.size(), 1u);
    EXPECT_EQ(drawn.lines().marks[0].event.kind, "\xb0\xa3\xc5\x76\xae\xa7");  // 除權息

    const TempDir dir;
    form->priceChart->savePng(dir.path("chart.png"));
    EXPECT_EQ(readFile(dir.path("chart.png")).substr(1, 3), "PNG");

    form->cxPageControl1->setCurrentIndex(0);
    EXPECT_EQ(form->cxPageControl1->height(), panelHeight) << "and gives it back";
}

// RUN keeps the directory of securities; 清單 adds from it by a part of a name, and removes.
TEST_F(WindowTest, TheWatchListIsEditedInTheProgramAndTheImportUsesItAtOnce)
{
    writeStockList({"2330"});
    server.serve(twseAnswerPath(QDate(2023, 1, 30)), twseAnswerFor(QDate(2023, 1, 30)), "application/json");
    auto form = shownWindow(QuoteSource::Today);
    run(*form, QDate(2023, 1, 30));
    EXPECT_EQ(form->dxMemData1.recordCount(), 1);

    form->listButton->click();
    WatchListDialog& list = *form->watchListDialog;
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.listView->rowCount(), 1);
    const QStringList quote = {list.listView->item(0, 3)->text(), list.listView->item(0, 4)->text(),
                               list.listView->item(0, 5)->text(), list.listView->item(0, 6)->text()};
    EXPECT_EQ(quote, (QStringList{"2023/1/30", "538.00", "+12.00", "+2.28%"})) << "the latest collected day";
    EXPECT_EQ(list.listView->item(0, 5)->foreground().color(), chart::rise);
    EXPECT_FALSE(list.listView->item(0, 7)->text().isEmpty()) << "its volume";
    list.codeEdit->setText("台泥");
    list.addButton->click();
    EXPECT_THAT(readFile(dataFile("StockID").toStdString()), testing::HasSubstr(tables::toCp950("1101\t\t台泥\t\t上市\t\r\n")));
    ASSERT_EQ(list.listView->rowCount(), 2);
    EXPECT_EQ(form->dxMemData2.recordCount(), 2) << "the import goes by the new list";
    list.filterEdit->setText("台泥");
    EXPECT_TRUE(list.listView->isRowHidden(list.listView->findItems("2330", Qt::MatchExactly).front()->row()));
    EXPECT_FALSE(list.listView->isRowHidden(list.listView->findItems("1101", Qt::MatchExactly).front()->row()));
    list.filterEdit->clear();
    list.codeEdit->setText("1101");
    list.addButton->click();
    EXPECT_EQ(list.listView->rowCount(), 2) << "typed twice, added once";
    EXPECT_EQ(list.status->text(), "已在清單中：1101");

    QCoreApplication::processEvents();  // the field is emptied once the completion is done
    QTest::keyClicks(list.codeEdit, "2317");
    QTest::keyClick(list.codeEdit, Qt::Key_Return);
    EXPECT_EQ(list.listView->rowCount(), 3) << "one Enter, one add";
    EXPECT_EQ(list.status->text(), "已加入 1 個");
    EXPECT_TRUE(MessageBox::takeShown().empty()) << "no question, no message";
    ASSERT_EQ(list.listView->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.listView->item(list.listView->selectionModel()->selectedRows()[0].row(), 0)->text(), "2317")
        << "the new code chosen and in sight";

    list.codeEdit->setText("2330 2317 ００５０	9958, 9999");  // a pasted row
    QTest::keyClick(list.codeEdit, Qt::Key_Return);
    EXPECT_EQ(list.listView->rowCount(), 5);
    EXPECT_EQ(list.status->text(), "已加入 2 個；已在清單中：2330 2317；證券目錄中沒有：9999（確定要加入，請按「加入未知代號」）");
    EXPECT_TRUE(list.addUnknownButton->isVisibleTo(&list)) << "an unknown code goes in only by its own button";
    list.addUnknownButton->click();
    EXPECT_EQ(list.listView->rowCount(), 6);
    QTest::keyClick(&list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(list.listView->rowCount(), 5) << "Ctrl+Z takes the last change back";

    list.listView->sortByColumn(0, Qt::AscendingOrder);
    list.listView->selectRow(0);  // 0050
    MessageBox::answerWith(QMessageBox::Yes);
    list.listView->setFocus();
    QTest::keyClick(list.listView, Qt::Key_Delete);
    EXPECT_EQ(MessageBox::takeShown().size(), 1u) << "asked once";
    ASSERT_EQ(list.listView->rowCount(), 4);
    EXPECT_TRUE(list.listView->selectionModel()->selectedRows().isEmpty()) << "no highlight left over for the next removal";
    list.removeButton->click();
    EXPECT_EQ(list.listView->rowCount(), 4) << "nothing chosen, nothing removed";
    for (const char* code : {"2317", "2330", "9958"}) {
        list.listView->selectRow(list.listView->findItems(code, Qt::MatchExactly).front()->row());
        list.removeButton->click();
    }
    ASSERT_EQ(list.listView->rowCount(), 1);
    EXPECT_EQ(list.listView->item(0, 0)->text(), "1101");
    EXPECT_EQ(form->dxMemData2.recordCount(), 1);
    MessageBox::answerWith(QMessageBox::Ok);

    // 更新目錄: the exchange's lists of every security, warrants left out, complete the directory.
    server.serve("/isin/C_public.jsp?strMode=2", fixture("isin_listed.htm"), "text/html; charset=MS950");
    server.serve("/isin/C_public.jsp?strMode=4", fixture("isin_otc.htm"), "text/html; charset=MS950");
    list.refreshButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.refreshButton->isEnabled(); }));
    EXPECT_EQ(list.status->text(), "證券目錄已更新：上市 6 筆、上櫃 3 筆");
    EXPECT_THAT(tables::fromCp950(readFile(data.path("Securities"))), testing::HasSubstr("6488\t環球晶\t上櫃\t\t股票\t半導體業\r\n"));
    list.codeEdit->setText("環球");
    list.addButton->click();
    EXPECT_EQ(list.listView->rowCount(), 2) << "a code only the lists named, added by a part of its name";
    list.listView->selectRow(list.listView->findItems("6488", Qt::MatchExactly).front()->row());
    MessageBox::answerWith(QMessageBox::Yes);
    list.removeButton->click();
    MessageBox::answerWith(QMessageBox::Ok);
    MessageBox::takeShown();
    const std::string kept = readFile(data.path("Securities"));
    server.serve("/isin/C_public.jsp?strMode=2", "<html><body>系統維護中</body></html>", "text/html");
    list.refreshButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.refreshButton->isEnabled(); }));
    EXPECT_EQ(list.status->text(), "證券目錄已更新：上櫃 3 筆\n有 1 項未能取得或讀取：\n"
                                   "證交所（/isin/C_public.jsp?strMode=2，上市證券清單）的回應不是預期的網頁。")
        << "a list that fails fails alone, told in the dialog";
    EXPECT_TRUE(MessageBox::takeShown().empty());
    EXPECT_EQ(readFile(data.path("Securities")), kept);

    // Another program changes the list meanwhile: the window follows it.
    watch::WatchListFile(data.path(), tables::RegionalSettings{}).add("2317", watch::DirectoryFile(data.path()).read().table);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->dxMemData2.recordCount() == 2; }));
    EXPECT_EQ(list.listView->rowCount(), 2);
    list.close();
}

// The window goes while 更新目錄 waits for its second list: nothing is written, nothing is left running.
TEST_F(WindowTest, ClosingDuringTheDirectoryRefreshWritesNothing)
{
    server.serve("/isin/C_public.jsp?strMode=2", fixture("isin_listed.htm"), "text/html; charset=MS950");
    server.serve("/isin/C_public.jsp?strMode=4", fixture("isin_otc.htm"), "text/html; charset=MS950");
    auto form = shownWindow(QuoteSource::Today);
    form->listButton->click();
    bool ended = false;
    server.whenRequested("/isin/C_public.jsp?strMode=4", [&] {
        EXPECT_TRUE(form->close());
        form.reset();
        ended = true;
    });
    form->watchListDialog->refreshButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }));
    QCoreApplication::processEvents();  // the held answer arrives to nobody
    EXPECT_FALSE(QFile::exists(dataFile("Securities")));
}

// A 0-byte StockID is an empty list, which 加入 starts.
TEST_F(WindowTest, AnEmptyStockListIsAListToAddTo)
{
    server.serve(twseAnswerPath(QDate(2023, 1, 30)), twseAnswerFor(QDate(2023, 1, 30)), "application/json");
    auto form = shownWindow(QuoteSource::Today);
    run(*form, QDate(2023, 1, 30));  // keeps the directory
    writeFile(dataFile("StockID").toStdString(), "");
    form->listButton->click();
    WatchListDialog& list = *form->watchListDialog;
    EXPECT_TRUE(list.problem->isHidden());
    list.codeEdit->setText("2330");
    list.addButton->click();
    EXPECT_EQ(list.status->text(), "已加入 1 個");
    EXPECT_TRUE(MessageBox::takeShown().empty());
    EXPECT_EQ(list.listView->rowCount(), 1);
}

// Closing 清單 stops 更新目錄: nothing of it is written or told afterwards.
// The dialog has a shortcut and is closed by its 關閉 button.
TEST_F(WindowTest, ClosingTheWatchListStopsTheDirectoryRefresh)
{
    server.serve("/isin/C_public.jsp?strMode=2", fixture("isin_listed.htm"), "text/html; charset=MS950");
    server.serve("/isin/C_public.jsp?strMode=4", fixture("isin_otc.htm"), "text/html; charset=MS950");
    auto form = shownWindow(QuoteSource::Today);
    EXPECT_EQ(form->listButton->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_EQ(form->listButton->focusPolicy(), Qt::TabFocus) << "reached by Tab";
    form->listButton->click();
    WatchListDialog& list = *form->watchListDialog;
    ASSERT_TRUE(list.isVisible());
    bool asked = false;
    server.whenRequested("/isin/C_public.jsp?strMode=4", [&] {
        list.closeButton->click();
        asked = true;
    });
    list.refreshButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.status->text(), "更新目錄已取消");
    EXPECT_TRUE(list.refreshButton->isEnabled());
    EXPECT_FALSE(QFile::exists(dataFile("Securities")));
    EXPECT_TRUE(MessageBox::takeShown().empty()) << "nothing pops up over the window later";
}

// Typing in the chart finds a code of the directory or the watch list; one
// Trade holds no day of is offered to the watch list, which collects it.
TEST_F(WindowTest, ACodeIsFoundByTypingAndOneNotCollectedIsOffered)
{
    writeStockList({"2330", "1101"});
    server.serve(twseAnswerPath(QDate(2023, 1, 30)), twseAnswerFor(QDate(2023, 1, 30)), "application/json");
    auto form = shownWindow(QuoteSource::Today);
    run(*form, QDate(2023, 1, 30));
    form->cxPageControl1->setCurrentWidget(form->chartTab);
    chart::PriceChart& drawn = *form->priceChart;
    QTest::keyClicks(&drawn, "2");
    const chart::CodeSearch& search = *drawn.codeSearch();
    ASSERT_TRUE(search.isVisible());
    QTest::keyClicks(search.field(), "3");
    ASSERT_GE(search.list()->count(), 1);
    EXPECT_EQ(search.list()->item(0)->text(), "2330  台積電") << "collected codes first";
    QTest::keyClick(search.field(), Qt::Key_Return);
    EXPECT_FALSE(search.isVisible());
    EXPECT_EQ(drawn.title(), "2330 台積電");

    QKeyEvent name(QEvent::KeyPress, 0, Qt::NoModifier, "富");  // a name's first character
    QCoreApplication::sendEvent(&drawn, &name);
    ASSERT_TRUE(search.isVisible());
    EXPECT_EQ(search.list()->item(0)->text(), "2881  富邦金（未收集）") << "names that hold what is typed";
    QTest::keyClick(search.field(), Qt::Key_Escape);
    EXPECT_FALSE(search.isVisible()) << "Esc leaves";
    QTest::keyClicks(&drawn, "2");
    QTest::keyClicks(search.field(), "88");  // the field has the keys once it is open
    ASSERT_EQ(search.list()->count(), 1);
    EXPECT_EQ(search.list()->item(0)->text(), "2881  富邦金（未收集）");
    MessageBox::answerWith(QMessageBox::Yes);
    QTest::keyClick(search.field(), Qt::Key_Return);
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0].text.toStdString(), testing::StartsWith("「Trade」中還沒有 2881 富邦金 的資料"));
    EXPECT_TRUE(form->watchListDialog->isVisible());
    EXPECT_EQ(form->watchListDialog->codeEdit->text(), "2881");
    EXPECT_EQ(drawn.title(), "2330 台積電") << "the chart stays where it was";
}

// In a window of its own the chart keeps following the grid, whichever tab is chosen.
TEST_F(WindowTest, TheChartOpensInAWindowOfItsOwnAndComesBack)
{
    writeStockList({"2330", "1101"});
    server.serve(twseAnswerPath(QDate(2023, 1, 30)), twseAnswerFor(QDate(2023, 1, 30)), "application/json");
    auto form = shownWindow(QuoteSource::Today);
    run(*form, QDate(2023, 1, 30));
    form->cxPageControl1->setCurrentIndex(0);

    form->priceChart->windowButton->click();
    ASSERT_TRUE(form->chartWindow->isVisible());
    EXPECT_EQ(form->priceChart->window(), form->chartWindow);
    form->dxDBGrid1->view()->setCurrentIndex(form->DataSource1->index(form->DataSource1->rowOfRecord(1), 0));
    EXPECT_EQ(form->priceChart->title(), "1101 台泥");

    form->chartWindow->resize(700, 450);
    form->chartWindow->close();
    EXPECT_EQ(form->priceChart->window(), form.get()) << "back in its tab";
    EXPECT_TRUE(form->priceChart->windowButton->isVisibleTo(form->chartTab));

    form->priceChart->windowButton->click();
    form.reset();  // the program ends with the chart's window open
    auto next = shownWindow(QuoteSource::Today);
    next->priceChart->windowButton->click();
    EXPECT_EQ(next->chartWindow->size(), QSize(700, 450)) << "as large as it was last time";
}

}  // namespace
