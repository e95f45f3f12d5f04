/*
 * Builds the main window around the trade table and the stock list. The constructor makes the
 * tables, the data files, the network manager and the run factory, then the controls, then the
 * chart feed, the Trade reader and the folder follower, each needing what came before it. Every
 * button click goes through connectCommands, which wraps it with reported and holds it while the
 * legacy run reads its page; releaseHeldCommands replays held clicks on the event loop unless the
 * window is closing. The window itself answers the import's questions (trade date, duplicate
 * check) and takes its progress and status, being passed twice into the run factory. Closing stops
 * the range, cancels today's run and abandons the legacy run; the destructor deletes the tables'
 * listeners first.
 */
#include "app/unit1.h"

#include "app/error_report.h"
#include "app/glyphs.h"
#include "app/grid_export.h"
#include "app/tool_band.h"
#include "app/trade_save.h"

#include "bridge/dates.h"
#include "bridge/text.h"
#include "dialogs/message_box.h"
#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const windowCaption = "抓取臺灣證券交易所--股市交易資訊";
const char* const referenceOnly = "【註：以上資料，僅供參考不作交易之依據！】";

}  // namespace

// Members are built in their declared order, which this list follows: the tables need settings,
// m_dataFiles needs m_options and the trade table, and m_runs needs the network manager. Today's
// run is made here, but the legacy run waits for the web view that createControls makes.
TForm1::TForm1(const tables::RegionalSettings& regionalSettings, ProgramOptions options, QWidget* parent)
    : QWidget(parent),
      settings(regionalSettings),
      dxMemData1(tables::makeTradeTable(settings)),
      dxMemData2(tables::makeStockList(settings)),
      m_options(std::move(options)),
      m_dataFiles(m_options.dataDir, dxMemData1),
      m_tradeStore(m_dataFiles.trades()),
      m_network(new QNetworkAccessManager(this)),
      m_runs(*m_network, m_options, m_dataFiles, settings, {dxMemData2, dxMemData1, *this, *this}),
      m_todayRun(m_runs.todayRun(todayRunView()))
{
    setWindowTitle(windowCaption);
    setFont(pixelFont("Arial", 12));
    createControls();
    // The legacy run drives WebBrowser1's page, so it can only be made once createControls has
    // built the view.
    m_legacyRun = m_runs.legacyRun(*WebBrowser1->page(), legacyRunView());
    // The chart feed is handed the tab widget, chart tab, chart window, price chart and grid, all
    // made by createControls, so it must come after it.
    m_chartFeed = new ChartFeed(dxMemData1, dxMemData2,
                                tables::FollowedTableFile(tables::makeDirectoryTable(settings),
                                                          watch::DirectoryFile(m_dataFiles.folder()).path()),
                                tables::FollowedTableFile(tables::makeEventTable(settings), m_dataFiles.eventFile()),
                                collect::ChipsTables(m_dataFiles.folder(), settings),
                                {cxPageControl1, chartTab, chartWindow, priceChart, dxDBGrid1}, this);
    // The folder follower takes the Trade reader, so the reader is made first. The follower's
    // lambda reads rangeDialog and the runs only when called, so it never sees a partly built
    // window.
    m_tradeReading = new TradeFileReading(m_tradeStore, this);
    m_dataFolder = new DataFolderFollower(m_dataFiles, dxMemData2, *m_tradeReading,
                                          [this] { return rangeDialog->isRunning() || runInProgress(); }, this);
    layOutControls();
    // connectCommands connects to the chart feed, the Trade reader and the follower, so it must
    // run after all three exist.
    connectCommands();
    resize(893, 573);
}

// Children go with the window only after its members, and the network
// manager, its first child, before the others: the range and the watch list
// (requests of that manager, the window's tables), the chart's feed and the
// folder's follower (readers of the tables) and the grid (a listener of the
// trade table) go first.
TForm1::~TForm1()
{
    // Deleting a child QObject removes it from the parent's children, so QWidget's destructor does
    // not delete these a second time.
    delete m_chartFeed;
    delete m_dataFolder;
    delete rangeDialog;
    delete watchListDialog;
    delete dxDBGrid1;
}

// Makes every control as a child of the window or a tool bar; layOutControls stacks them
// afterwards. The order of the addWidget calls on ToolBar1 and ToolBar2 is their order on screen.
void TForm1::createControls()
{
    CoolBar1 = toolBand(this, ToolBar1);
    SpeedButton3 = flatButton(ToolBar1, "【交易日期】", QIcon(), 105);
    SpeedButton3->setFont(pixelFont("Arial", 13, true));
    cxDateEdit2 = new DateEdit(settings, ToolBar1);
    cxDateEdit2->setFixedSize(121, 23);
    ToolBar1->layout()->addWidget(cxDateEdit2);
    SpeedButton1 = flatButton(ToolBar1, "RUN", glyphs::run(), 90);
    CheckBox1 = new QCheckBox("要檢查重複資料", ToolBar1);
    CheckBox1->setFixedSize(122, 24);
    ToolBar1->layout()->addWidget(CheckBox1);
    createSourceChoice();
    // The cast needs ToolBar1's layout to be a QHBoxLayout. The stretch after the last control
    // keeps all of them against the left edge.
    static_cast<QHBoxLayout*>(ToolBar1->layout())->addStretch();

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setFixedHeight(232);
    // The tab pages are made without a parent; addTab gives them to the tab widget.
    cxTabSheet1 = new QWidget;
    WebBrowser1 = new QWebEngineView(cxTabSheet1);
    (new QVBoxLayout(cxTabSheet1))->addWidget(WebBrowser1);
    cxTabSheet1->layout()->setContentsMargins(0, 0, 0, 0);
    cxPageControl1->addTab(cxTabSheet1, "網頁資訊");
    cxTabSheet2 = new QWidget;
    Memo1 = new QPlainTextEdit(cxTabSheet2);
    Memo1->setFont(pixelFont("細明體", 13));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(cxTabSheet2))->addWidget(Memo1);
    cxTabSheet2->layout()->setContentsMargins(0, 0, 0, 0);
    cxPageControl1->addTab(cxTabSheet2, "檢視原始檔");
    chartTab = new QWidget;
    priceChart = new chart::PriceChart;
    cxPageControl1->addTab(chartTab, "走勢圖");
    chartWindow = new ChartWindow(priceChart, chartTab, this);

    cxSplitter1 = new SplitterBar(cxPageControl1, this);

    CoolBar2 = toolBand(this, ToolBar2);
    SpeedButton4 = flatButton(ToolBar2, "開啟", glyphs::openFolder(), 60);
    SpeedButton5 = flatButton(ToolBar2, "存檔", glyphs::floppyDisk(), 60);
    SpeedButton2 = flatButton(ToolBar2, "匯出", glyphs::exportDisk(), 60);
    rangeButton = flatButton(ToolBar2, "區間", QIcon(), 60);
    // The range dialog gets a factory rather than a run, so each range it starts gets a fresh run
    // from m_runs.
    rangeDialog = new RangeDialog(settings, m_options.requestInterval,
                                  [this](const collect::RangeRun::Range& range) { return m_runs.rangeRun(range); }, this);
    listButton = flatButton(ToolBar2, "清單", QIcon(), 60);
    // The watch list is opened often: by Tab and Enter, or Ctrl+L from anywhere in the window.
    listButton->setFocusPolicy(Qt::TabFocus);
    listButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    listButton->setToolTip("清單（Ctrl+L）");
    // The dialog calls this maker for each directory refresh, so every refresh is a new object
    // from m_runs.
    watchListDialog = new WatchListDialog(
        m_dataFiles.folder(), m_runs.directory(), settings, dxMemData1,
        [this] { return m_runs.directoryRefresh(); },
        this);
    static_cast<QHBoxLayout*>(ToolBar2->layout())->addStretch();

    dxDBGrid1 = grid::makeQuoteGrid(dxMemData1, this);
    // The grid's model is kept so that connectCommands can forward its refused edits to
    // reportError.
    DataSource1 = dxDBGrid1->model();
    dxDBGrid1->view()->setCustomDrawCell([this](grid::CustomDrawCell& cell) { dxDBGrid1CustomDrawCell(cell); });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setFixedHeight(14);
    // The 0..100 range lasts until the import calls setProgressMaximum with the page's line count.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(19);
    StatusBar1->setFont(QApplication::font());  // the system's status bar font
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setFixedWidth(200);
    StatusPanel1 = new QLabel(referenceOnly, StatusBar1);
    StatusBar1->addWidget(StatusPanel0);
    // Stretch factor 1 gives the reference note all the width that the 200-pixel panel leaves
    // over.
    StatusBar1->addWidget(StatusPanel1, 1);
    // Which folder's files these are: beside the program, the user's data folder, or --data-dir.
    const QString folder = QString::fromStdString(m_dataFiles.folder().string());
    dataFolderPanel = new QLabel(StatusBar1);
    // Eliding in the middle within 300 pixels keeps both the root and the last folder of a long
    // path visible; the tooltip carries the whole path.
    dataFolderPanel->setText(dataFolderPanel->fontMetrics().elidedText("資料夾：" + folder, Qt::ElideMiddle, 300));
    dataFolderPanel->setToolTip(folder);
    StatusBar1->addPermanentWidget(dataFolderPanel);

    // Tab moves from the date to the check box, the tabs and then the grid's view, whatever the
    // creation order.
    setTabOrder(cxDateEdit2, CheckBox1);
    setTabOrder(CheckBox1, cxPageControl1);
    setTabOrder(cxPageControl1, dxDBGrid1->view());
}

// The label and the source choice land on ToolBar1 after the check box and before the stretch. The
// choice starts from the source given in the program options.
void TForm1::createSourceChoice()
{
    sourceLabel = new QLabel("資料來源", ToolBar1);
    sourceLabel->setContentsMargins(8, 0, 4, 0);
    ToolBar1->layout()->addWidget(sourceLabel);
    sourceChoice = new SourceChoice(m_options.source, ToolBar1);
    sourceChoice->setFixedHeight(23);
    ToolBar1->layout()->addWidget(sourceChoice);
}

void TForm1::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // These four keep their own heights, so the grid, which has stretch 1, alone takes any change
    // in the window's height.
    for (QWidget* control : std::initializer_list<QWidget*>{CoolBar1, cxPageControl1, cxSplitter1, CoolBar2})
        layout->addWidget(control);
    layout->addWidget(dxDBGrid1, 1);  // the grid alone takes what the window gains or loses in height
    layout->addWidget(ProgressBar1);
    layout->addWidget(StatusBar1);
}

void TForm1::connectCommands()
{
    // While RUN reads its page and scans it, a command that would reenter it
    // waits its turn, as behind a window that dispatched nothing meanwhile.
    const auto command = [this](auto handler) {
        // The handler, wrapped by reported, is stored as a std::function so that the same object
        // can either run now or wait in m_heldCommands.
        return [this, run = std::function<void()>(reported(this, std::move(handler)))] {
            // Two clicks on 存檔 during a page read queue two saves, which run later in click order.
            // The legacy run's fourth view callback releases them.
            if (m_legacyRun->isReadingPage())
                m_heldCommands.push_back(run);
            else
                run();
        };
    };
    connect(SpeedButton1, &QToolButton::clicked, this, command([this] { SpeedButton1Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, command([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, command([this] { SpeedButton5Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, command([this] { SpeedButton2Click(); }));
    connect(rangeButton, &QToolButton::clicked, this, command([this] { openRangeDialog(); }));
    connect(listButton, &QToolButton::clicked, this, command([this] {
        watchListDialog->show();
        watchListDialog->raise();
        watchListDialog->activateWindow();
    }));
    // Reloads the stock list from its file after each change in the dialog, then shows how many
    // codes it now holds.
    connect(watchListDialog, &WatchListDialog::listChanged, this, reported(this, [this] {
        m_dataFiles.loadStockList(dxMemData2);
        setStatusText(QStringLiteral("已更新「StockID」：%1 個代號").arg(dxMemData2.recordCount()));
    }));
    // The dialog's bool says whether a range is running, which is exactly enableTableCommands'
    // argument.
    connect(rangeDialog, &RangeDialog::runningChanged, this, &TForm1::enableTableCommands);
    connect(m_tradeReading, &TradeFileReading::runningChanged, this, [this](bool reading) {
        // This signal's bool is about reading, not the range, so the range state is fetched from
        // the dialog; enableTableCommands reads the reading state itself.
        enableTableCommands(rangeDialog->isRunning());
        reading ? setCursor(Qt::BusyCursor) : unsetCursor();
        setStatusText(reading ? QStringLiteral("正在讀取「Trade」…") : QString());
    });
    connect(m_chartFeed, &ChartFeed::notice, this, [this](const QString& text) { setStatusText(text); });
    // Offered when the chart has no Trade data for a code. On Yes the watch list opens with the
    // code typed in, but the user still has to add it.
    connect(m_chartFeed, &ChartFeed::collectOffered, this, [this](const QString& code, const QString& name) {
        const auto answer = dialogs::MessageBox::show(
            this, QMessageBox::Question, QCoreApplication::applicationName(),
            QStringLiteral("「Trade」中還沒有 %1 %2 的資料。要在「清單」加入它嗎？加入的代號會立即收集。").arg(code, name),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        watchListDialog->show();
        watchListDialog->raise();
        watchListDialog->codeEdit->setText(code);
    });
    connect(m_dataFolder, &DataFolderFollower::statusChanged, this, [this](const QString& text) { setStatusText(text); });
    // A hidden dialog needs no refresh here, because its showEvent rereads everything anyway.
    connect(m_dataFolder, &DataFolderFollower::stockListReread, this, [this] {
        if (watchListDialog->isVisible())
            watchListDialog->refresh();
    });
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this] { WebBrowser1DocumentComplete(); });
    connect(DataSource1, &grid::GridModel::editRefused, this, [this](const QString& message) { reportError(this, message); });
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // std::exchange returns the old flag, so FormShow and the centring run only on the first show,
    // not after a restore.
    if (std::exchange(m_shown, true))
        return;
    reported(this, [this] { FormShow(); })();
    // Centring comes after FormShow, on the available area of the screen the window is on.
    move(screen()->availableGeometry().center() - rect().center());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A range cancelled this way loses only the date in flight.
    if (!rangeDialog->stopForClose(!m_terminating)) {
        event->ignore();
        return;
    }
    // Set before the runs are stopped, so that releaseHeldCommands drops any held clicks from now
    // on instead of posting them.
    m_closing = true;
    m_todayRun->cancel();
    m_legacyRun->abandon();
    unsetCursor();
    QWidget::closeEvent(event);
}

void TForm1::closeForSignal()
{
    m_terminating = true;
    close();
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time the window becomes active, the follower looks at the Trade file again, to pick up
    // changes made while the user was elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_dataFolder->followTradeFile();
}

void TForm1::releaseHeldCommands()
{
    // Taking the list first means clicks held again while these run start a fresh list. Each one
    // is posted with a zero timer, so it runs after the current call has returned, in its original
    // order; while closing, they are all dropped.
    for (auto& held : std::exchange(m_heldCommands, {})) {
        if (!m_closing)
            QTimer::singleShot(0, this, held);
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Lets the chart feed fit its chart to the new size.
    m_chartFeed->giveRoom();
}

void TForm1::openRangeDialog()
{
    // Only when no range is running: the table first catches up with the Trade file, so the
    // offered start follows its true latest trade date. A running range's dialog is just shown
    // again.
    if (!rangeDialog->isRunning()) {
        m_dataFolder->catchUpWithTradeFile();
        rangeDialog->offerAfter(tables::latestTradeDate(dxMemData1));
    }
    rangeDialog->show();
    rangeDialog->raise();
}

void TForm1::FormShow()
{
    // Closing and reopening the trade table before the stock list is loaded.
    dxMemData1.close();
    dxMemData1.open();
    m_dataFiles.loadStockList(dxMemData2);
}

void TForm1::WebBrowser1DocumentComplete()
{
    LegacyRun::documentComplete();
}

void TForm1::SpeedButton1Click()
{
    // Forgets any loaded document first, then commits typed text so that date() sees what is in
    // the editor. An empty or invalid date does nothing.
    LegacyRun::forgetLoadedDocument();
    cxDateEdit2->commitText();
    const std::optional<QDate> date = cxDateEdit2->date();
    if (!date)
        return;
    // Kept so that tradeDateText still has RUN's date if the editor is emptied while the run goes
    // on.
    m_runDate = *date;
    if (sourceChoice->source() == QuoteSource::Legacy) {
        m_legacyRun->run(*date);
    } else if (!m_todayRun->isRunning()) {  // one request at a time
        setCursor(Qt::WaitCursor);
        m_todayRun->start(bridge::toDay(*date), cxDateEdit2->dateText(*date));
    }
}

LegacyRun::View TForm1::legacyRunView()
{
    // In order: status text, the busy cursor, the page source into the 檢視原始檔 tab, and the end of
    // the page read, which replays held clicks.
    return {
        [this](const QString& status) { setStatusText(status); },
        [this](bool busy) { busy ? setCursor(Qt::WaitCursor) : unsetCursor(); },
        [this](const QString& source) { Memo1->setPlainText(source); },
        [this] { releaseHeldCommands(); },
    };
}

collect::TodayRun::View TForm1::todayRunView()
{
    // The answer text always goes to Memo1; a page is loaded into the browser only when the run
    // supplies one. The last callback undoes the wait cursor set in SpeedButton1Click.
    return {
        [this](const QString& status) { setStatusText(status); },
        [this](const QString& answerText, const std::optional<QUrl>& page) {
            Memo1->setPlainText(answerText);
            if (page)
                WebBrowser1->load(*page);
        },
        [this](const QString& message) { reportError(this, message); },
        [this] { unsetCursor(); },
    };
}

bool TForm1::runInProgress() const
{
    // The folder follower asks this, together with the range dialog, before touching the tables.
    return m_legacyRun->isReadingPage() || m_todayRun->isRunning();
}

void TForm1::SpeedButton5Click()
{
    saveTradeTable(this, m_tradeStore);
}

void TForm1::SpeedButton4Click()
{
    m_tradeReading->start();
}

// While a range runs or Trade is read, the window is for looking.
void TForm1::enableTableCommands(bool rangeRunning)
{
    // While a range runs but nothing is being read, RUN, 開啟 and 區間 are disabled and 存檔 stays
    // enabled; while Trade is read, all four are disabled.
    const bool reading = m_tradeReading->isRunning();
    for (QToolButton* button : {SpeedButton1, SpeedButton4, rangeButton})
        button->setEnabled(!reading && !rangeRunning);
    SpeedButton5->setEnabled(!reading);
}

void TForm1::SpeedButton2Click()
{
    exportGrid(this, SaveDialog1, *DataSource1);
}

void TForm1::dxDBGrid1CustomDrawCell(grid::CustomDrawCell& cell)
{
    // Only cells that are unselected, not null and in the price-change field are recoloured. A
    // value with no mark, or a mark without a colour, keeps the grid's colour.
    if (cell.selected || cell.field != dxMemData1PriceFluctuation || cell.isNull)
        return;
    const tables::PriceMark* mark = tables::priceMarkOf(cell.value);
    if (mark && mark->colour)
        cell.fontColor = QColor::fromRgb(*mark->colour);
}

std::string TForm1::tradeDateText()
{
    // The editor's date, or RUN's date when the editor holds none.
    return cxDateEdit2->dateText(cxDateEdit2->date().value_or(m_runDate));
}

bool TForm1::checkDuplicates()
{
    return CheckBox1->isChecked();
}

void TForm1::setProgressMaximum(int maximum)
{
    // A range of 0..0 would draw an endless busy bar for a page without lines.
    ProgressBar1->setMaximum(std::max(maximum, 1));
}

void TForm1::setProgressPosition(int position)
{
    ProgressBar1->setValue(position);
    // repaint draws the bar now rather than scheduling it like update would, so each step shows as
    // soon as it is set.
    ProgressBar1->repaint();
}

void TForm1::setStatusText(const std::string& text)
{
    // Converts the import's text with bridge::screenText before showing it.
    setStatusText(bridge::screenText(text));
}

void TForm1::setStatusText(const QString& text)
{
    StatusPanel0->setText(text);
    // Repaints at once, for the same reason as the progress bar.
    StatusBar1->repaint();
}
