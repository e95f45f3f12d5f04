#pragma once

#include "app/chart_feed.h"
#include "app/chart_window.h"
#include "app/data_folder_follower.h"
#include "app/date_edit.h"
#include "app/program_options.h"
#include "app/range_dialog.h"
#include "app/run_factory.h"
#include "app/source_choice.h"
#include "app/splitter_bar.h"
#include "app/trade_file_reading.h"
#include "app/watch_list_dialog.h"

#include "chart/price_chart.h"
#include "app/legacy_run.h"
#include "collect/today_run.h"

#include "dialogs/save_dialog.h"
#include "grid/grid_view.h"
#include "grid/quote_grid.h"
#include "quotes/quote_scan.h"
#include "tables/data_files.h"
#include "tables/followed_table_file.h"
#include "tables/regional_settings.h"
#include "tables/table.h"
#include "tables/trade_tables.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWebEngineView>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main window: every control, both tables, and the wiring that hands
// each command to its class and keeps commands from running into each other.
class TForm1 : public QWidget, private quotes::ImportOptions, private quotes::ImportProgress {
    Q_OBJECT

public:
    explicit TForm1(const tables::RegionalSettings& settings, ProgramOptions options = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Closes without asking, as for a signal that ends the program: a range
    // under way is cancelled.
    void closeForSignal();
    // RUN is reading its page or waiting for today's answers.
    bool runInProgress() const;
    // 開啟 reads Trade on a worker thread; the grid shows the old table until it is done.
    bool isReadingTrade() const { return m_tradeReading->isRunning(); }

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton2Click();
    void WebBrowser1DocumentComplete();
    void dxDBGrid1CustomDrawCell(grid::CustomDrawCell& cell);

    const tables::RegionalSettings settings;
    tables::Table dxMemData1;  // the trade table
    tables::Table dxMemData2;  // the stock list

    // The tables' field members: the window's names for the tables' fields.
    static constexpr int dxMemData1RecId = tables::TradeField::RecId;
    static constexpr int dxMemData1StockID = tables::TradeField::StockId;
    static constexpr int dxMemData1StockName = tables::TradeField::StockName;
    static constexpr int dxMemData1StrikeCound = tables::TradeField::StrikeCound;
    static constexpr int dxMemData1StrikeCound2 = tables::TradeField::StrikeCound2;
    static constexpr int dxMemDataStrikePrice = tables::TradeField::StrikePrice;
    static constexpr int dxMemData1OpeningPrice = tables::TradeField::OpeningPrice;
    static constexpr int dxMemData1CeilingPrice = tables::TradeField::CeilingPrice;
    static constexpr int dxMemData1ReservePrice = tables::TradeField::ReservePrice;
    static constexpr int dxMemData1ClosingPrice = tables::TradeField::ClosingPrice;
    static constexpr int dxMemData1PriceFluctuation = tables::TradeField::PriceFluctuation;
    static constexpr int dxMemData1PriceFluctuationPrice = tables::TradeField::PriceFluctuationPrice;
    static constexpr int dxMemData1OrderBuyB = tables::TradeField::OrderPriseB;
    static constexpr int dxMemData1OrderPriseS = tables::TradeField::OrderPriseS;
    static constexpr int dxMemData1PER = tables::TradeField::Per;
    static constexpr int dxMemData1TransDate = tables::TradeField::TradeDate;
    static constexpr int dxMemData2RecId = tables::StockField::RecId;
    static constexpr int dxMemData2StockID = tables::StockField::StockId;
    static constexpr int dxMemData2StockIDEh = tables::StockField::StockIdEh;
    static constexpr int dxMemData2StockName = tables::StockField::StockName;
    static constexpr int dxMemData2StockType = tables::StockField::StockType;
    static constexpr int dxMemData2StockKind = tables::StockField::StockKind;
    static constexpr int dxMemData2IssueDate = tables::StockField::IssueDate;

    QFrame* CoolBar1;
    QWidget* ToolBar1;
    QToolButton* SpeedButton3;
    DateEdit* cxDateEdit2;
    QToolButton* SpeedButton1;
    QCheckBox* CheckBox1;
    QLabel* sourceLabel;
    SourceChoice* sourceChoice;
    QTabWidget* cxPageControl1;
    QWidget* cxTabSheet1;
    QWebEngineView* WebBrowser1;
    QWidget* cxTabSheet2;
    QPlainTextEdit* Memo1;
    QWidget* chartTab;              // the third tab, "走勢圖"
    chart::PriceChart* priceChart;  // the grid's current security, in its tab or its own window
    ChartWindow* chartWindow;
    SplitterBar* cxSplitter1;
    QFrame* CoolBar2;
    QWidget* ToolBar2;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton2;
    QToolButton* rangeButton;  // "區間": a range of dates
    RangeDialog* rangeDialog;
    QToolButton* listButton;  // "清單": the watch list
    WatchListDialog* watchListDialog;
    grid::DBGrid* dxDBGrid1;
    grid::GridModel* DataSource1;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QLabel* dataFolderPanel;  // the folder of StockID, Trade and Events
    dialogs::SaveDialog SaveDialog1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void createSourceChoice();
    void layOutControls();
    void connectCommands();
    void releaseHeldCommands();
    LegacyRun::View legacyRunView();
    collect::TodayRun::View todayRunView();
    void openRangeDialog();
    // What changes the table waits while a range runs or Trade is being read.
    void enableTableCommands(bool rangeRunning);

    std::string tradeDateText() override;
    bool checkDuplicates() override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void setStatusText(const std::string& text) override;
    void setStatusText(const QString& text);

    const ProgramOptions m_options;
    tables::DataFiles m_dataFiles;
    tables::TradeStore& m_tradeStore;
    QNetworkAccessManager* m_network;
    RunFactory m_runs;
    std::unique_ptr<collect::TodayRun> m_todayRun;  // a member, so that it goes before the network manager, a child
    std::unique_ptr<LegacyRun> m_legacyRun;
    QDate m_runDate;  // the date RUN asked for, should the editor be emptied meanwhile
    ChartFeed* m_chartFeed;
    TradeFileReading* m_tradeReading;
    DataFolderFollower* m_dataFolder;
    bool m_shown = false;
    bool m_closing = false;
    bool m_terminating = false;  // closing for a signal: nobody is asked
    std::vector<std::function<void()>> m_heldCommands;  // clicked meanwhile, run once it is done
};
