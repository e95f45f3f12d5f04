// A range of dates collected into a trade file over the local site, as the
// range dialog and --collect drive it, without either.
#include "collect/chips_run.h"
#include "collect/range_run.h"

#include "bridge/dates.h"

#include "tables/trade_tables.h"
#include "tests/support/exchange_fixtures.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/quiet_window.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using collect::RangeRun;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Default regional settings shared by every table of the file.
const tables::RegionalSettings taiwan;
const QByteArray json = "application/json;charset=UTF-8";
// The run is expected to end with this message, and to log it after the date, when the exchange
// answers a date with its block page.
const QString blockMessage = "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/31）因安全性考量，暫時拒絕來自這個位址的要求。請過一段時間再試。";

// Time stands still: with no spacing between requests nothing ever waits.
class StillClock : public exchange::Clock {
public:
    // A fixed time point; with the limiter's 0ms spacing no request is ever held back.
    std::chrono::steady_clock::time_point now() const override { return {}; }
};

// Another writer (a window, a job from cron) saves records of date to file.
void saveAsAnotherWriter(const std::filesystem::path& file, const char* date, std::initializer_list<const char*> codes)
{
    // A table and store of its own on the same file, so the Collection's store sees these records
    // only through the file.
    tables::Table trades = tables::makeTradeTable(taiwan);
    tables::TradeStore other(trades, file);
    other.open();
    for (const char* code : codes) {
        tables::PendingRecord record(trades);
        trades.setText(tables::TradeField::StockId, code);
        // The date goes in as given, so a caller can save it in another form than the run logs,
        // such as "2023/01/30".
        trades.setText(tables::TradeField::TradeDate, date);
        record.post();
    }
    other.save(tables::TradeStore::SaveMode::Merge);
}

// A data folder with a stock list of 2330 and 1101 and no Trade yet, the
// exchanges on the local site, and a range run over them.
class Collection {
public:
    Collection()
    {
        // The stock list holds only 2330 and 1101, which is why each day's answer is expected to
        // add two records however many rows it carries.
        stocks.open();
        for (const char* code : {"2330", "1101"}) {
            tables::PendingRecord record(stocks);
            stocks.setText(tables::StockField::StockId, code);
            record.post();
        }
        store.open();
        // The events answer is served empty, so each completed range ends with a log line of zero
        // events.
        serveNoEvents(server);
    }

    void serveDay(QDate date) { server.serve(twseAnswerPath(date), twseAnswerFor(date), json); }
    void serveNoTrading(QDate date) { server.serve(twseAnswerPath(date), fixture("twse_no_trading.json"), json); }
    int requests(QDate date) const { return server.requestCount(twseAnswerPath(date)); }

    // Runs the range until it finishes or the test destroys it; run stays
    // for a look afterwards.
    void collect(QDate from, QDate to, bool skipCollected = true, bool saveEachDay = true)
    {
        // Cleared so a second collect in the same Collection sees only its own log and finished
        // signal.
        log.clear();
        ended.reset();
        // Both exchange sites point at the local server; the run gets the store and stock list by
        // reference, so the tests read its results from at.trades and at.store.
        run = std::make_unique<RangeRun>(network, limiter, exchange::ExchangeSites{server.baseUrl(), server.baseUrl()},
                                         RangeRun::Tables{store, stocks, data.path("Events"), watch::DirectoryFile(data.path())}, taiwan,
                                         RangeRun::Range{bridge::toDay(from), bridge::toDay(to), skipCollected, saveEachDay}, progress);
        QObject::connect(run.get(), &RangeRun::logged, [this](const QString& line) { log.append(line); });
        // Expected once; a second finished fails the test, and ended keeps the last one.
        QObject::connect(run.get(), &RangeRun::finished, [this](bool completed, const QString& message) {
            EXPECT_FALSE(ended) << "finished twice";
            ended = {completed, message};
        });
        run->start();
        // The wait also ends when the run is destroyed from inside a request callback, since a
        // destroyed run sends no finished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended || !run; }));
        QCoreApplication::processEvents();  // an answer still on its way arrives to nobody
    }

    // The trade date of each record of Trade, in file order.
    std::vector<std::string> savedDates() const { return savedTradeDates(tradeFile()); }

    std::filesystem::path tradeFile() const { return data.path("Trade"); }

    struct Ended {
        bool completed;
        QString message;
    };

    const TempDir data;
    LocalHttpServer server;
    QNetworkAccessManager network;
    StillClock clock;
    exchange::RequestLimiter limiter{0ms, clock};
    QuietWindow progress;
    tables::Table stocks = tables::makeStockList(taiwan);
    tables::Table trades = tables::makeTradeTable(taiwan);
    // Saves to and reads from data/Trade, the same file that saveAsAnotherWriter writes.
    tables::TradeStore store{trades, data.path("Trade")};
    // Members are destroyed in reverse order of declaration, so run, declared after the server,
    // network, limiter, tables and store, is destroyed before any of them.
    std::unique_ptr<RangeRun> run;  // goes before what it runs over
    QStringList log;
    // Empty until finished arrives; reset at the start of each collect.
    std::optional<Ended> ended;
};

TEST(RangeRun, ImportsEachTradingDateOnceAndSavesTradeAfterEach)
{
    Collection at;
    for (const QDate date : {QDate(2023, 1, 27), QDate(2023, 1, 30), QDate(2023, 2, 1)})
        at.serveDay(date);
    // 2023/1/29 is a Sunday and gets no answer; the run is expected to log it without asking.
    for (const QDate date : {QDate(2023, 1, 28), QDate(2023, 1, 31)})
        at.serveNoTrading(date);
    // When a date is asked, the dates already in the file are taken, which proves each earlier
    // date was saved before the next request.
    std::map<QDate, std::vector<std::string>> savedWhenAsked;
    for (const QDate date : {QDate(2023, 1, 30), QDate(2023, 2, 1)})
        at.server.whenRequested(twseAnswerPath(date), [&, date] { savedWhenAsked[date] = at.savedDates(); });

    at.collect(QDate(2023, 1, 27), QDate(2023, 2, 1));
    ASSERT_TRUE(at.ended);
    EXPECT_TRUE(at.ended->completed);
    EXPECT_EQ(at.ended->message, "");
    // Each served day yields 7 rows and adds 2, one per stock in the list; the no-trading days are
    // logged without records.
    EXPECT_EQ(at.log, (QStringList{"2023/1/27 上市 7 筆，加入 2 筆", "2023/1/28 無交易資料", "2023/1/29 週日，不交易",
                                   "2023/1/30 上市 7 筆，加入 2 筆", "2023/1/31 無交易資料", "2023/2/1 上市 7 筆，加入 2 筆",
                                   "2023/1/27–2023/2/1 除權息等事件 0 筆"}))
        << "then the events of its dates, each answer once a year";
    EXPECT_THAT(savedWhenAsked[QDate(2023, 1, 30)], ElementsAre("2023/1/27", "2023/1/27"));
    EXPECT_THAT(savedWhenAsked[QDate(2023, 2, 1)], ElementsAre("2023/1/27", "2023/1/27", "2023/1/30", "2023/1/30"));
    EXPECT_THAT(at.savedDates(),
                ElementsAre("2023/1/27", "2023/1/27", "2023/1/30", "2023/1/30", "2023/2/1", "2023/2/1"));
    // Three trading days times two stocks.
    EXPECT_EQ(at.run->recordsAdded(), 6);
    EXPECT_EQ(at.trades.recordCount(), 6);
    EXPECT_FALSE(at.store.hasUnsavedChanges());
    // Each date, with or without trading, is asked exactly once.
    for (const QDate date : {QDate(2023, 1, 27), QDate(2023, 1, 28), QDate(2023, 1, 30), QDate(2023, 1, 31),
                             QDate(2023, 2, 1)})
        EXPECT_EQ(at.requests(date), 1) << date.toString().toStdString();
    EXPECT_EQ(at.requests(QDate(2023, 1, 29)), 0) << "a Sunday is never asked";
}

// Collected counts by the records, whatever form their date has, in the
// table or in Trade as another writer left it: the range starts from the file.
TEST(RangeRun, ADateAlreadyCollectedIsPassedOrAskedWithoutDoublingIt)
{
    const QDate date(2023, 1, 30);
    // Requests count over both collects of a case: collected here and passed gives 1, collected
    // here and asked again 2, collected elsewhere and passed 0, asked again 1.
    const struct {
        bool collectedElsewhere;
        bool skipCollected;
        const char* logged;
        int requests;
    } cases[] = {
        {false, true, "2023/1/30 略過 (已有)", 1},
        {true, true, "2023/1/30 略過 (已有)", 0},
        {false, false, "2023/1/30 上市 7 筆，加入 0 筆", 2},
        {true, false, "2023/1/30 上市 7 筆，加入 0 筆", 1},
    };
    for (const auto& c : cases) {
        Collection at;
        at.serveDay(date);
        if (c.collectedElsewhere)
            saveAsAnotherWriter(at.tradeFile(), "2023/01/30", {"2330", "1101"});
        else
            at.collect(date, date);
        at.collect(date, date, c.skipCollected);
        const std::string which = std::string(c.collectedElsewhere ? "collected elsewhere" : "collected here") +
                                  (c.skipCollected ? ", passed" : ", asked again");
        ASSERT_TRUE(at.ended) << which;
        EXPECT_TRUE(at.ended->completed) << which;
        EXPECT_EQ(at.log, QStringList{c.logged}) << which;
        EXPECT_EQ(at.requests(date), c.requests) << which;
        // Either way two records remain: asking again adds none that already exist.
        EXPECT_EQ(at.trades.recordCount(), 2) << which;
        EXPECT_EQ(at.savedDates().size(), 2u) << which;
    }
}

TEST(RangeRun, TheExchangesRefusalStopsTheRangeAndKeepsTheDatesBefore)
{
    Collection at;
    at.serveDay(QDate(2023, 1, 30));
    // An HTML block page with status 200 for the middle date.
    at.server.serve(twseAnswerPath(QDate(2023, 1, 31)), "<html><body>FOR SECURITY REASONS</body></html>", "text/html");
    at.serveDay(QDate(2023, 2, 1));
    at.collect(QDate(2023, 1, 30), QDate(2023, 2, 1));
    ASSERT_TRUE(at.ended);
    EXPECT_FALSE(at.ended->completed);
    EXPECT_EQ(at.ended->message, blockMessage);
    // The refused date is logged with the block message and ends the range, so 2023/2/1 is never
    // asked.
    EXPECT_EQ(at.log, (QStringList{"2023/1/30 上市 7 筆，加入 2 筆", "2023/1/31 " + blockMessage}));
    EXPECT_THAT(at.savedDates(), ElementsAre("2023/1/30", "2023/1/30"));
    EXPECT_EQ(at.trades.recordCount(), 2);
    EXPECT_EQ(at.requests(QDate(2023, 1, 31)), 1) << "a refusal is not asked again";
    EXPECT_EQ(at.requests(QDate(2023, 2, 1)), 0);
}

// The answer of 2023/1/31 is held until the run was stopped: as the dialog's
// 取消, a signal to --collect, or the window closing with the run.
TEST(RangeRun, StoppingWhileAnAnswerIsHeldDropsThatDateWhole)
{
    const struct {
        const char* stop;
        std::function<void(Collection&)> act;
        std::optional<QString> message;  // nothing: the run is gone and tells nobody
    } cases[] = {
        {"cancel", [](Collection& at) { at.run->cancel(); }, "已取消"},
        {"cancel for a reason", [](Collection& at) { at.run->cancel("收到 SIGTERM，已停止"); }, "收到 SIGTERM，已停止"},
        {"destroy", [](Collection& at) { at.run.reset(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        Collection at;
        for (const QDate date : {QDate(2023, 1, 30), QDate(2023, 1, 31), QDate(2023, 2, 1)})
            at.serveDay(date);
        bool stoppedAtOnce = false;
        // The stop happens while 2023/1/31 is being asked, before its answer is sent.
        at.server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] {
            c.act(at);
            // Read right after the stop: the run must be gone, or already not running with
            // finished already received, without any event loop turn in between.
            stoppedAtOnce = !at.run || (!at.run->isRunning() && at.ended);
        });
        at.collect(QDate(2023, 1, 30), QDate(2023, 2, 1));
        EXPECT_TRUE(stoppedAtOnce) << c.stop;
        if (c.message) {
            ASSERT_TRUE(at.ended) << c.stop;
            EXPECT_FALSE(at.ended->completed) << c.stop;
            EXPECT_EQ(at.ended->message, *c.message) << c.stop;
        } else {
            // A destroyed run sends no finished.
            EXPECT_FALSE(at.ended) << c.stop;
        }
        // Nothing of 2023/1/31 appears: no log line, no record, and the date after it is never
        // asked.
        EXPECT_EQ(at.log, QStringList{"2023/1/30 上市 7 筆，加入 2 筆"}) << c.stop;
        EXPECT_THAT(at.savedDates(), ElementsAre("2023/1/30", "2023/1/30")) << c.stop;
        EXPECT_EQ(at.trades.recordCount(), 2) << c.stop;
        EXPECT_EQ(at.requests(QDate(2023, 2, 1)), 0) << c.stop;
    }
}

TEST(RangeRun, ATradeFileSavedByAnotherWriterBetweenTwoDatesIsMergedNotOverwritten)
{
    Collection at;
    at.serveDay(QDate(2023, 1, 30));
    at.serveDay(QDate(2023, 1, 31));
    // The other writer saves between the first date's save and the second date's request.
    at.server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)),
                            [&] { saveAsAnotherWriter(at.tradeFile(), "2023/1/20", {"2330"}); });
    at.collect(QDate(2023, 1, 30), QDate(2023, 1, 31));
    ASSERT_TRUE(at.ended);
    EXPECT_TRUE(at.ended->completed) << at.ended->message.toStdString();
    // The other writer's record stays in the file after the run's own and is counted in the table,
    // which makes five.
    EXPECT_THAT(at.savedDates(), ElementsAre("2023/1/30", "2023/1/30", "2023/1/31", "2023/1/31", "2023/1/20"));
    EXPECT_EQ(at.trades.recordCount(), 5);
}

TEST(RangeRun, WithoutSavingEachDayTheRecordsWaitInTheTable)
{
    Collection at;
    at.serveDay(QDate(2023, 1, 30));
    at.collect(QDate(2023, 1, 30), QDate(2023, 1, 30), true, false);
    ASSERT_TRUE(at.ended);
    EXPECT_TRUE(at.ended->completed);
    EXPECT_EQ(at.trades.recordCount(), 2);
    EXPECT_TRUE(at.store.hasUnsavedChanges());
    // With no save after each day the file is never created.
    EXPECT_FALSE(std::filesystem::exists(at.tradeFile()));
}

// Going on would collect into a table that is not the file's, and the next
// save would write over the records it could not read.
TEST(RangeRun, ATradeFileThatDoesNotReadStopsTheRangeBeforeAnyRequest)
{
    Collection at;
    at.serveDay(QDate(2023, 1, 30));
    // The last row carries a third field under a two-field header.
    const std::string unreadable = "StockID\tTradeDate\r\n2330\t2023/1/27\r\n2330\t2023/1/30\t55\r\n";
    writeFile(at.tradeFile(), unreadable);
    at.collect(QDate(2023, 1, 30), QDate(2023, 1, 30));
    ASSERT_TRUE(at.ended);
    EXPECT_FALSE(at.ended->completed);
    EXPECT_THAT(at.ended->message.toStdString(), testing::StartsWith("無法讀取 Trade："));
    // No request is made, and the file keeps its bytes exactly.
    EXPECT_EQ(at.requests(QDate(2023, 1, 30)), 0);
    EXPECT_EQ(readFile(at.tradeFile()), unreadable);
}

}  // namespace

namespace {

// The exchanges publish the day's chips hours after the close: a date's
// "no data" is remembered once the date is past, and asked again while it
// is today.
TEST(ChipsRun, TodaysNoDataIsAskedAgainAPastDatesIsNot)
{
    const TempDir data;
    LocalHttpServer server;
    QNetworkAccessManager network;
    StillClock clock;
    exchange::RequestLimiter limiter{0ms, clock};
    for (const auto& [path, name] : chipsAnswers)
        server.serve(path, fixture(name), json);
    const QString twseMargin = chipsAnswers[2].first;
    const QString tpexMargin = chipsAnswers[3].first;
    server.serve(twseMargin, fixture("chips/twse_margin_nodata.json"), json);
    server.serve(tpexMargin, fixture("chips/tpex_margin_nodata.json"), json);
    // Each call makes a new run that asks for 2023/1/30 and 2330 as if today were the given day;
    // only the data folder, network, limiter and server carry over between calls.
    const auto collectOn = [&](std::chrono::sys_days today) {
        collect::ChipsRun run(network, limiter,
                              {{server.baseUrl(), server.baseUrl()}, data.path(), {bridge::toDay(QDate(2023, 1, 30))},
                               std::set<std::string>{"2330"}, today});
        bool ended = false;
        QObject::connect(&run, &collect::ChipsRun::finished, [&] { ended = true; });
        run.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }));
    };
    const std::chrono::sys_days tradeDate = bridge::toDay(QDate(2023, 1, 30));
    // Each pair is a day taken as today and the margin requests expected so far: two runs on the
    // trade date each ask again, the first run a day later asks once more, and the second a day
    // later does not.
    const std::vector<std::pair<std::chrono::sys_days, int>> runs = {
        {tradeDate, 1}, {tradeDate, 2}, {tradeDate + std::chrono::days(1), 3}, {tradeDate + std::chrono::days(1), 3}};
    for (const auto& [today, asked] : runs) {
        collectOn(today);
        EXPECT_EQ(server.requestCount(twseMargin), asked);
        EXPECT_EQ(server.requestCount(tpexMargin), asked);
        EXPECT_EQ(server.requestCount(chipsAnswers[0].first), 1) << "an answer with data is never asked again";
    }
}

}  // namespace
