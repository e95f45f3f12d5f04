// Project1 --collect run as the process a daily job starts, against the
// local site.
#include "tests/support/exchange_fixtures.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_dir.h"

#include "tables/cp950.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using testing::HasSubstr;
using testing::Not;

namespace {

// What one run of the program left behind: its exit code, whether it ended normally or crashed,
// and all of its standard output and error decoded as UTF-8. Under QProcess, exitCode is only
// meaningful when status is NormalExit, so crash tests check status instead.
struct Finished {
    int exitCode;
    QProcess::ExitStatus status;
    QString out;
    QString err;
};

// Each test gets a fresh folder, one local server that answers for both exchanges, and one
// QProcess. Tests' whenRequested callbacks reach that process to kill or stop the job while one of
// its requests is held open.
class CollectTest : public testing::Test {
protected:
    CollectTest()
    {
        // A header row, then one code per line with CRLF ends. Tests that compare StockID byte for
        // byte, or count "加入 2 筆", rely on exactly these two codes.
        writeFile(data.path("StockID"), "StockID\r\n2330\r\n1101\r\n");
        // Gives the event sources answers with no rows, which is what lets a range end with
        // "除權息等事件 0 筆". Later tests replace or remove single paths of it.
        serveNoEvents(server);
    }

    void serveDay(QDate date)
    {
        // Only the listed market's answer is served. The over-the-counter answer is served
        // separately by the tests that need both markets.
        server.serve(twseAnswerPath(date), twseAnswerFor(date), "application/json");
    }

    // Starts the program with arguments on the test's folder and server.
    void start(QProcess& job, const QStringList& arguments)
    {
        // Both exchange URLs point at the one local server, so request paths alone tell the
        // sources apart in requestCount.
        const QString site = server.baseUrl().toString();
        // The fixture's arguments come first and the test's are appended.
        // AFolderThatCannotServeIsNamedAtOnce passes a second --data-dir and expects that later
        // one to be used.
        job.start(PROJECT1_EXECUTABLE, QStringList{"--data-dir=" + QString::fromStdString(data.path().string()),
                                                   "--twse-url=" + site, "--tpex-url=" + site, "--request-interval=0"} +
                                           arguments);
        // EXPECT rather than ASSERT, so a failed start still falls through to finished() and
        // reports what the process left.
        EXPECT_TRUE(job.waitForStarted());
    }

    // Waits for job to end, the test's server answering meanwhile.
    static Finished finished(QProcess& job)
    {
        // qWaitFor keeps the Qt event loop turning while it waits, and the in-process server needs
        // that to answer the child's requests. A blocking waitForFinished here would stall the
        // child on its first request until the 30-second timeout.
        EXPECT_TRUE(QTest::qWaitFor([&] { return job.state() == QProcess::NotRunning; }, 30'000));
        // The pipes are read only after the process has ended, so the whole output is there. UTF-8
        // decoding is needed because the program prints its messages in Chinese.
        return {job.exitCode(), job.exitStatus(), QString::fromUtf8(job.readAllStandardOutput()),
                QString::fromUtf8(job.readAllStandardError())};
    }

    // Runs on the fixture's own process member, the one that the callbacks in the kill and signal
    // tests act on.
    Finished launch(const QStringList& arguments)
    {
        start(process, arguments);
        return finished(process);
    }

    Finished collect(const QStringList& arguments) { return launch(QStringList{"--collect"} + arguments); }

    // savedTradeDates returns one date per record of Trade, in file order. A day that kept both
    // list codes therefore appears twice.
    std::vector<std::string> savedDates() const { return savedTradeDates(data.path("Trade")); }

    const TempDir data;
    LocalHttpServer server;
    QProcess process;
};

// The range is given in two date spellings. The 28th, a Saturday, is asked and answers with no
// trading. The 29th, a Sunday, is never asked. Each traded day's answer holds 7 listed records, of
// which the list's 2 codes are added.
TEST_F(CollectTest, CollectsTheRangePrintsItsLogAndSavesTrade)
{
    serveDay(QDate(2023, 1, 27));
    server.serve(twseAnswerPath(QDate(2023, 1, 28)), fixture("twse_no_trading.json"), "application/json");
    serveDay(QDate(2023, 1, 30));
    const Finished run = collect({"2023-01-27", "2023/1/30"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "2023/1/27 上市 7 筆，加入 2 筆\n2023/1/28 無交易資料\n2023/1/29 週日，不交易\n"
                       "2023/1/30 上市 7 筆，加入 2 筆\n2023/1/27–2023/1/30 除權息等事件 0 筆\n")
        << "a range asks for its events, each answer once a year";
    // exDailyQ is asked exactly once for the whole four-day range, not once per day.
    EXPECT_EQ(server.requestCount("/www/zh-tw/bulletin/exDailyQ"), 1);
    EXPECT_EQ(server.requestCount(chipsAnswers[0].first), 0) << "the day's chips only when asked for";
    // Two list codes for each traded day: the 27th twice and the 30th twice. Nothing is kept for
    // the weekend.
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/27", "2023/1/27", "2023/1/30", "2023/1/30"));

    // A date already in Trade is skipped without asking. A single unmarked date prints no events
    // line.
    const Finished again = collect({"2023-01-30"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "2023/1/30 略過 (已有)\n");
}

// The 31st answers an HTML refusal instead of JSON. The job stops there with exit 1, and
// 2023-02-01 is never reached. The 30th, finished before the refusal, stays saved.
TEST_F(CollectTest, AStoppedRangeExitsWithOneAndKeepsWhatItFinished)
{
    serveDay(QDate(2023, 1, 30));
    server.serve(twseAnswerPath(QDate(2023, 1, 31)), "<html><body>FOR SECURITY REASONS</body></html>", "text/html");
    const Finished run = collect({"2023-01-30", "2023-02-01"});
    EXPECT_EQ(run.exitCode, 1);
    // The message names the source path and the date that failed, so a daily job's log shows where
    // the range stopped.
    EXPECT_EQ(run.err, "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/31）因安全性考量，暫時拒絕來自這個位址的要求。請過一段時間再試。\n");
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30"));
}

// 2016-01-30 is a Saturday that is served and kept like a weekday. The Sunday between is printed
// as not trading and never requested.
TEST_F(CollectTest, AMakeUpSaturdayIsCollectedAndASundayNeverAsked)
{
    for (const QDate date : {QDate(2016, 1, 29), QDate(2016, 1, 30), QDate(2016, 2, 1)})
        serveDay(date);
    const Finished run = collect({"2016-01-29", "2016-02-01"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(server.requestCount(twseAnswerPath(QDate(2016, 1, 31))), 0);
    EXPECT_THAT(run.out.toStdString(), HasSubstr("2016/1/31 週日，不交易"));
    EXPECT_THAT(savedDates(), testing::ElementsAre("2016/1/29", "2016/1/29", "2016/1/30", "2016/1/30", "2016/2/1",
                                                   "2016/2/1"));
}

// QProcess::kill sends SIGKILL, so the job gets no chance to clean up. The 30th being in Trade
// shows each date is saved before the next is asked.
TEST_F(CollectTest, AKillLosesOnlyTheDateInFlightAndLeavesNoLockBehind)
{
    serveDay(QDate(2023, 1, 30));
    serveDay(QDate(2023, 1, 31));
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] { process.kill(); });
    const Finished run = collect({"2023-01-30", "2023-01-31"});
    EXPECT_EQ(run.status, QProcess::CrashExit);
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30"));

    // Removes the callback so the second run is not killed again. --lock-wait=0 makes that run
    // fail at once if the dead job's lock still held the folder.
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), nullptr);
    const Finished again = collect({"2023-01-30", "2023-01-31", "--lock-wait=0"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, "2023/1/30 略過 (已有)\n2023/1/31 上市 7 筆，加入 2 筆\n2023/1/30–2023/1/31 除權息等事件 0 筆\n");
}

// Each pass holds a different request open: first the quotes of the 31st, then the range's event
// request. terminate sends SIGTERM, and the job must exit normally with code 1 either way.
TEST_F(CollectTest, ASignalDropsTheDateInFlightAndExitsWithOne)
{
    serveDay(QDate(2023, 1, 30));
    serveDay(QDate(2023, 1, 31));
    // A request held until the job has ended: a date's quotes, then the range's events.
    for (const QString& held : {twseAnswerPath(QDate(2023, 1, 31)), QString("/www/zh-tw/bulletin/exDailyQ")}) {
        // Trade is removed each pass so the second pass collects the dates again instead of
        // skipping them.
        std::filesystem::remove(data.path("Trade"));
        server.whenRequested(held, [&] {
            process.terminate();
            // Waiting inside the callback keeps the held request unanswered until the job has
            // ended, so the signal arrives while that request is in flight.
            EXPECT_TRUE(process.waitForFinished(30'000));
        });
        const Finished run = collect({"2023-01-30", "2023-01-31"});
        server.whenRequested(held, nullptr);
        EXPECT_EQ(run.status, QProcess::NormalExit) << held.toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "收到 SIGTERM，已停止\n");
        // Held at the quotes, only the 30th was saved. Held at the events, both dates were already
        // saved, and the test still expects no Events file.
        const auto collected = held.contains("MI_INDEX") ? std::vector<std::string>{"2023/1/30", "2023/1/30"}
                                                          : std::vector<std::string>{"2023/1/30", "2023/1/30", "2023/1/31", "2023/1/31"};
        EXPECT_EQ(savedDates(), collected) << held.toStdString();
        EXPECT_FALSE(std::filesystem::exists(data.path("Events"))) << "no events file half-written";
    }
}

// While the first job waits on the 30th's answer, the callback starts two more jobs on the same
// folder. The one with --lock-wait=0 must give up with exit 1. The other, with the default wait,
// must wait and then find the date already saved.
TEST_F(CollectTest, ASecondJobOnTheFolderWaitsForTheFirstOrGivesUp)
{
    serveDay(QDate(2023, 1, 30));
    QProcess impatient;
    QProcess patient;
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 30)), [&] {
        // Cleared first so the callback runs once, even if a job started inside it asks the same
        // path.
        server.whenRequested(twseAnswerPath(QDate(2023, 1, 30)), nullptr);
        start(impatient, {"--collect", "2023-01-30", "--lock-wait=0"});
        const Finished refused = finished(impatient);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "另一個收集工作仍在使用這個資料夾（等候 0 秒後放棄）\n");
        start(patient, {"--collect", "2023-01-30"});
    });
    const Finished first = collect({"2023-01-30"});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The patient job was started inside the callback and is only waited for here, after the first
    // job has finished.
    const Finished second = finished(patient);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, "2023/1/30 略過 (已有)\n") << "it reads Trade once the first job is done";
    // Only the first job asked for the date. The waiting job read Trade after the lock was
    // released.
    EXPECT_EQ(server.requestCount(twseAnswerPath(QDate(2023, 1, 30))), 1);
}

// While the job waits on the 31st, another writer replaces Trade with a copy holding one more
// record. The job's save must keep that record, not overwrite the file from the records it read at
// the start.
TEST_F(CollectTest, ATradeFileSavedByAnotherWriterBetweenTwoDatesKeepsBoth)
{
    serveDay(QDate(2023, 1, 30));
    serveDay(QDate(2023, 1, 31));
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] {
        // The window saves a date of its own, as it does: a new file renamed into place.
        std::string saved = readFile(data.path("Trade"));
        // Searching back from size − 2 skips the file's final newline and finds the one before it;
        // adding 1 gives the start of the last record. With a single line, rfind returns npos and
        // npos + 1 wraps to 0.
        const std::size_t lastLine = saved.rfind('\n', saved.size() - 2) + 1;
        std::string line = saved.substr(lastLine);
        // 9 is the length of "2023/1/30". The copied record is relabelled as a date the job never
        // asks for.
        line.replace(line.find("2023/1/30"), 9, "2023/1/20");
        writeFile(data.path("Trade.new"), saved + line);
        std::filesystem::rename(data.path("Trade.new"), data.path("Trade"));
    });
    const Finished run = collect({"2023-01-30", "2023-01-31"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The job's own records come before the other writer's record, whose relabelled date shows it
    // was kept.
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30", "2023/1/31", "2023/1/31", "2023/1/20"));
}

// A single date asks for events only when a list code's answer row is marked X. The second case
// swaps 1101 for 2881, which the day's fixture marks X.
TEST_F(CollectTest, ADailyCollectAsksForEventsOnlyOnADayMarkedX)
{
    serveDay(QDate(2023, 1, 30));
    const struct {
        const char* stockList;
        int eventRequests;
        const char* eventLine;
    } cases[] = {
        {"StockID\r\n2330\r\n1101\r\n", 0, ""},
        {"StockID\r\n2330\r\n2881\r\n", 1, "2023/1/30 除權息等事件 0 筆\n"},  // 2881 not compared: X
    };
    for (const auto& c : cases) {
        // Trade is cleared each pass so the date is collected, not skipped, under the new list.
        std::filesystem::remove(data.path("Trade"));
        writeFile(data.path("StockID"), c.stockList);
        // Request counts on the server add up across passes, so each pass compares against the
        // count taken before it.
        const int asked = server.requestCount("/www/zh-tw/bulletin/exDailyQ");
        const Finished run = collect({"2023-01-30"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(server.requestCount("/www/zh-tw/bulletin/exDailyQ") - asked, c.eventRequests) << c.stockList;
        EXPECT_EQ(run.out, QString("2023/1/30 上市 7 筆，加入 2 筆\n") + c.eventLine) << c.stockList;
    }
}

TEST_F(CollectTest, EventsAreKeptOnceAndTheAdjustedSeriesHasNoStepAtThem)
{
    // A split of 0050 effective 2025/6/18, with close before 188 and reference 47. The row's first
    // field is a calendar date with the year counted in the local era.
    server.serve("/rwd/zh/split/TWTCAU?startDate=20250601&endDate=20250630&response=json",
                 QByteArray::fromStdString(twseEventAnswer(
                     eventFields::twtcau, R"(["114/06/18","0050","元大台灣50","分割","188.00","47.00","51.70","42.30","47.00"])")),
                 "application/json");
    // The header names only a subset of fields, in its own order. The rows are not in date order
    // and include a second code.
    writeFile(data.path("Trade"), "StockID\tOpeningPrice\tClosingPrice\tStrikeCound\tTradeDate\r\n"
                                  "0050\t187\t188\t10\t2025/6/17\r\n0050\t46.5\t47\t40\t2025/6/18\r\n"
                                  "0050\t187.5\t188\t12\t2025/6/16\r\n2330\t1000\t1000\t5\t2025/6/16\r\n");
    // Collecting the same month twice must still leave a single Events row.
    for (int time = 0; time < 2; ++time) {
        const Finished events = launch({"--collect-events", "2025-06-01", "2025-06-30"});
        EXPECT_EQ(events.exitCode, 0) << events.err.toStdString();
        EXPECT_EQ(events.out, "2025/6/1–2025/6/30 除權息等事件 1 筆\n");
    }
    EXPECT_EQ(tables::fromCp950(readFile(data.path("Events"))),
              "StockID\tStockName\tMarket\tKind\tEventDate\tCloseBefore\tReference\tSource\r\n"
              "0050\t元大台灣50\t上市\t分割\t2025/6/18\t188\t47\tTWTCAU\r\n")
        << "asked twice, kept once";

    const auto series = [&](const QStringList& arguments) { return launch(QStringList{"--series"} + arguments); };
    const Finished traded = series({"0050"});
    EXPECT_EQ(traded.exitCode, 0);
    // The series comes out in date order even though Trade had 6/16 last. High and low are empty
    // because Trade has no such columns.
    EXPECT_EQ(traded.out, "date,open,high,low,close,volume\n2025-06-16,187.5,,,188,12\n2025-06-17,187,,,188,10\n"
                          "2025-06-18,46.5,,,47,40\n");
    const Finished adjusted = series({"0050", "--adjusted"});
    EXPECT_EQ(adjusted.exitCode, 0) << adjusted.err.toStdString();
    // Days before the event are multiplied by reference ÷ close before = 47/188 = 0.25: 187.5 →
    // 46.875, 188 → 47, 187 → 46.75. The event day itself is unchanged.
    EXPECT_EQ(adjusted.out, "date,open,high,low,close,volume\n2025-06-16,46.875,,,47,12\n2025-06-17,46.75,,,47,10\n"
                            "2025-06-18,46.5,,,47,40\n");
    // A code with no events prints its series unadjusted and says so on standard error.
    const Finished none = series({"2330", "--adjusted"});
    EXPECT_EQ(none.err, "「Events」中沒有 2330 的事件，價格未調整（事件以 --collect-events 抓取）\n");
    const Finished unknown = series({"9999"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "「Trade」中沒有證券 9999 的資料\n");
}

// A day collected keeps the directory of securities; the list is edited against it.
TEST_F(CollectTest, TheWatchListIsEditedWithoutAWindowAgainstTheDirectoryACollectKept)
{
    serveDay(QDate(2023, 1, 30));
    // The collect also records every security the day's answer named in Securities. Kind and
    // industry stay empty because no ISIN list was read.
    ASSERT_EQ(collect({"2023-01-30"}).exitCode, 0);
    EXPECT_THAT(tables::fromCp950(readFile(data.path("Securities"))), HasSubstr("2317\t鴻海\t上市\t2023/1/30\t\t\r\n"));

    // One unknown code fails the whole command, so the known 2317 is not added either and StockID
    // keeps its bytes.
    const Finished unknown = launch({"--list-add", "2317", "2318"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "證券目錄中沒有代號或名稱「2318」（目錄由 RUN、區間與 --collect 收集時更新；"
                           "確定要加入未知的代號，請加上 --add-unknown）\n");
    EXPECT_EQ(readFile(data.path("StockID")), "StockID\r\n2330\r\n1101\r\n") << "nothing changed";

    // A leading space and full-width digits are read as 2317. A name is looked up in the directory
    // and resolves to 2330, which is already listed.
    const Finished added = launch({"--list-add", " ２３１７", "台積電"});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, "已加入 2317 鴻海（上市）\n2330 已在清單中\n") << "codes as people type them, and names";
    EXPECT_EQ(launch({"--list-remove", "1101"}).out, "已移除 1101\n");
    const Finished notListed = launch({"--list-remove", "1101"});
    EXPECT_EQ(notListed.exitCode, 1);
    EXPECT_EQ(notListed.err, "不在清單中：1101\n");
    // Rows follow the list's order. 2330's change percent is 12 ÷ (538 − 12) × 100 ≈ 2.28. 2317
    // has no record in Trade for the collected day, since it was not yet on the list then.
    const Finished listed = launch({"--list"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out.toStdString(), "代號\t名稱\t市場\t日期\t收盤\t漲跌\t漲跌幅\t成交張數\t附註\n"
                                        "2330\t台積電\t上市\t2023-01-30\t538.00\t12.00\t2.28\t33915\t\n"
                                        "2317\t鴻海\t上市\t\t\t\t\t\t\n")
        << "names and markets filled from the directory, the latest collected day beside them";
    // Adding a code absent from the directory takes --add-unknown, and the output notes it.
    const Finished even = launch({"--list-add", "9999", "--add-unknown"});
    EXPECT_EQ(even.out, "已加入 9999（證券目錄中沒有此代號）\n") << "an unknown code only when asked for";

    writeFile(data.path("StockID"), "StockID\tIssueDate\r\n2330\tsoon\r\n");
    const Finished unreadable = launch({"--list-remove", "2330"});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_THAT(unreadable.err.toStdString(), HasSubstr("StockID」第 2 行：'soon' is not a valid date"));
}

// A new folder started without a window: no list is an empty one, a
// collect keeps both markets in the directory, and codes of either market
// can then be added; a 0-byte list is empty too.
TEST_F(CollectTest, ANewFolderIsStartedWithoutAWindow)
{
    // A missing StockID reads as an empty list: --list prints only the header and exits 0.
    std::filesystem::remove(data.path("StockID"));
    const Finished empty = launch({"--list"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_EQ(empty.out.toStdString(), "代號\t名稱\t市場\t日期\t收盤\t漲跌\t漲跌幅\t成交張數\t附註\n");
    serveDay(QDate(2023, 1, 30));
    server.serve(tpexAnswerPath(QDate(2023, 1, 30)), fixture("tpex_20230130.json"), "application/json");
    const Finished collected = collect({"2023-01-30"});
    EXPECT_EQ(collected.exitCode, 0) << collected.err.toStdString();
    // With no codes to pick from, the collect asks the over-the-counter market as well as the
    // listed one.
    EXPECT_EQ(server.requestCount(tpexAnswerPath(QDate(2023, 1, 30))), 1) << "an empty list asks both markets";
    const Finished added = launch({"--list-add", "6488"});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    // The first add writes a new list whose header holds more than the StockID column.
    EXPECT_EQ(readFile(data.path("StockID")).substr(0, 8), "StockID\t");

    // A 0-byte list is treated like a missing one: the add succeeds and fills the name and market
    // from the directory.
    writeFile(data.path("StockID"), "");
    const Finished fromNothing = launch({"--list-add", "2330"});
    EXPECT_EQ(fromNothing.exitCode, 0) << fromNothing.err.toStdString();
    EXPECT_THAT(launch({"--list"}).out.toStdString(), HasSubstr("2330\t台積電\t上市"));
}

// The user's files that do not read whole stay as they are; what reads of
// them, and of the derived files, still serves.
TEST_F(CollectTest, DamagedFilesAreNamedAndTheUsersOwnKeptByteForByte)
{
    serveDay(QDate(2023, 1, 30));
    // Rows with five empty fields after each code and no header row, a list the reader cannot
    // accept whole.
    const std::string headerless = "2330\t\t\t\t\t\r\n1101\t\t\t\t\t\r\n";
    writeFile(data.path("StockID"), headerless);
    // A temporary file left beside Trade, which the collect is expected to remove.
    writeFile(data.path(".Trade.999999999.tmp"), "left by a run that was killed");
    const Finished collected = collect({"2023-01-30"});
    // The list's codes are still collected, but the run exits 1 because the list did not read
    // whole.
    EXPECT_EQ(collected.exitCode, 1) << "a list that did not read whole is a failure";
    EXPECT_THAT(collected.err.toStdString(), HasSubstr("StockID」第 1 行：第一行不是標題列"));
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30")) << "its codes collected all the same";
    EXPECT_EQ(readFile(data.path("StockID")), headerless);
    EXPECT_FALSE(std::filesystem::exists(data.path(".Trade.999999999.tmp")));

    const std::string tornTrade = readFile(data.path("Trade")) + "2317\t" + tables::toCp950("鴻海") + "\t1";
    writeFile(data.path("Trade"), tornTrade);
    const Finished refused = collect({"2023-01-31"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("Trade」第 4 行：最後一行沒有換行結尾"));
    // The torn Trade refuses the run before any request, and the file keeps its bytes.
    EXPECT_EQ(server.requestCount(twseAnswerPath(QDate(2023, 1, 31))), 0) << "refused before asking";
    EXPECT_EQ(readFile(data.path("Trade")), tornTrade);

    writeFile(data.path("StockID"), "StockID\r\n2330\r\n");
    // Securities gets bytes that do not read as a directory. Listing renames it aside with a
    // "damaged" suffix and still prints 2330 from Trade, with the note in place of name and
    // market.
    writeFile(data.path("Securities"), "\x89PNG random bytes\r\n\x81");
    const Finished listed = launch({"--list"});
    EXPECT_EQ(listed.out.toStdString(), "代號\t名稱\t市場\t日期\t收盤\t漲跌\t漲跌幅\t成交張數\t附註\n2330\t\t\t2023-01-30\t538.00\t12.00\t2.28\t33915\t證券目錄中沒有此代號\n");
    EXPECT_THAT(listed.err.toStdString(), HasSubstr("Securities」無法讀取，已改名為「Securities.damaged-"));
    EXPECT_THAT(listed.err.toStdString(), HasSubstr("Trade」第 4 行")) << "the collected days read all the same";
}

TEST_F(CollectTest, OneBadLineInEventsCostsOnlyItself)
{
    writeFile(data.path("Trade"), "StockID\tClosingPrice\tTradeDate\r\n0050\t188\t2025/6/17\r\n0050\t47\t2025/6/18\r\n");
    writeFile(data.path("Events"), tables::toCp950("StockID\tMarket\tKind\tEventDate\tCloseBefore\tReference\r\n"
                                                   "2330\t上市\t除權息\t2025/6/12\tabc\t1000\r\n"
                                                   "0050\t上市\t分割\t2025/6/18\t188\t47\r\n"));
    const Finished adjusted = launch({"--series", "0050", "--adjusted"});
    EXPECT_EQ(adjusted.exitCode, 0);
    EXPECT_EQ(adjusted.out, "date,open,high,low,close,volume\n2025-06-17,,,,47,\n2025-06-18,,,,47,\n");
    EXPECT_THAT(adjusted.err.toStdString(), HasSubstr("Events」第 2 行：'abc' is not a valid floating point value"));
}

// Answers of all nine sources in their real layouts, asked over two and a
// half years: a dividend, a reduction and a par value change of each market
// each remove their step from the adjusted series, and asking again changes
// nothing.
TEST_F(CollectTest, EveryKindOfEventOfBothMarketsAdjustsItsSeries)
{
    // Both helpers wrap one source's field list and rows into an answer body for the server.
    const auto twse = [](const std::string& fields, const char* row) {
        return QByteArray::fromStdString(twseEventAnswer(fields, row));
    };
    const auto tpex = [](const std::string& fields, const char* row) {
        return QByteArray::fromStdString(tpexEventAnswer(fields, row));
    };
    // Each source gets one row in its own layout, and the dates come in several spellings. The
    // cases below give the calendar date of each event.
    server.serve("/rwd/zh/exRight/TWT49U",
                 twse(eventFields::twt49u,
                      R"(["111年06月16日","2330","台積電","446.00","443.25","2.750000","息","487.50","399.00","443.50","443.25","2330,20220616","111年第1季","95.53","7.82"])"),
                 "application/json");
    server.serve("/rwd/zh/reducation/TWTAUU",
                 twse(eventFields::twtauu,
                      R"(["112/05/15","1234","某公司","12.30","24.60","27.05","22.15","24.60","--","彌補虧損","1234,20230503"])"),
                 "application/json");
    server.serve("/rwd/zh/change/TWTB8U",
                 twse(eventFields::twtb8u,
                      R"(["110/10/18","5678","某科技","600.00","60.00","66.00","54.00","60.00","5678,20211007,20211018"])"),
                 "application/json");
    server.serve("/www/zh-tw/bulletin/exDailyQ",
                 tpex(eventFields::exDailyQ,
                      R"(["113/03/22","9876","某櫃公司    ","65.70","62.84","0.000000","2.860000","2.860000","除息","69.10","56.60","62.80","62.84","2.86000000","0.00000000","0","0.00","0","0","0","0.00000000"])"),
                 "application/json");
    server.serve("/www/zh-tw/bulletin/revivt",
                 tpex(eventFields::revivt,
                      R"(["1130205","6543","某櫃減資","20.00","25.00","27.50","22.50","25.00","--","退還股款","<table><tr><td>x</td></tr></table>"])"),
                 "application/json");
    server.serve("/www/zh-tw/bulletin/pvChgRslt",
                 tpex(eventFields::resumed, R"(["1110829","6789","朋億*           ","80.00","8.00","8.80","7.20","8.00",""])"), "application/json");
    // Per code: a day long before the event, the day before it, and the event day itself.
    const struct {
        // Worked for 2330: 443.25/446 ≈ 0.99383, so 440 → 437.2870 and 446 → 443.25. The event
        // day's 444 is kept.
        const char* code;
        const char* dates[3];
        double closes[3];
        double adjusted[2];  // reference ÷ close before, times the close
    } cases[] = {
        {"2330", {"2022/6/14", "2022/6/15", "2022/6/16"}, {440, 446, 444}, {437.2870, 443.25}},
        {"1234", {"2023/5/2", "2023/5/3", "2023/5/15"}, {12, 12.3, 24.8}, {24, 24.6}},
        {"5678", {"2021/10/6", "2021/10/7", "2021/10/18"}, {590, 600, 61}, {59, 60}},
        {"9876", {"2024/3/20", "2024/3/21", "2024/3/22"}, {66.1, 65.7, 63}, {63.2226, 62.84}},
        {"6543", {"2024/1/19", "2024/1/22", "2024/2/5"}, {19.5, 20, 25.5}, {24.375, 25}},
        {"6789", {"2022/8/17", "2022/8/18", "2022/8/29"}, {79, 80, 8.1}, {7.9, 8}},
    };
    // QString::number writes the shortest form, so 12.3 is stored as "12.3" and 24.6 as "24.6".
    std::string trade = "StockID\tClosingPrice\tTradeDate\r\n";
    for (const auto& c : cases) {
        for (int day = 0; day < 3; ++day)
            trade += std::string(c.code) + "\t" + QString::number(c.closes[day]).toStdString() + "\t" + c.dates[day] + "\r\n";
    }
    writeFile(data.path("Trade"), trade);

    // The range covers every event date in the cases. The second run must leave Events byte for
    // byte the same.
    const Finished first = launch({"--collect-events", "2021-10-01", "2024-03-31"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const std::string events = readFile(data.path("Events"));
    const Finished second = launch({"--collect-events", "2021-10-01", "2024-03-31"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(readFile(data.path("Events")), events) << "asking again changes nothing";

    for (const auto& c : cases) {
        const Finished series = launch({"--series", c.code, "--adjusted"});
        ASSERT_EQ(series.exitCode, 0) << c.code << series.err.toStdString();
        // trimmed drops the final newline, so a header plus three days gives exactly 4 lines.
        const QStringList lines = series.out.trimmed().split(u'\n');
        ASSERT_EQ(lines.size(), 4) << c.code;
        for (int day = 0; day < 3; ++day) {
            // Field 4 is close. Values are compared at four decimals, the precision the expected
            // values are given in.
            const double close = lines[day + 1].split(u',')[4].toDouble();
            const double expected = day < 2 ? c.adjusted[day] : c.closes[day];
            EXPECT_EQ(std::round(close * 1e4), std::round(expected * 1e4)) << c.code << " " << c.dates[day];
        }
    }
}

// --all keeps every security of both markets but the warrants, each record
// as the stock list's codes are kept, and leaves the list as it is.
TEST_F(CollectTest, TheWholeMarketIsKeptAsTheListsCodesAre)
{
    // First the list's two codes are kept, one from each market, so the 30th holds 2 records.
    serveDay(QDate(2023, 1, 30));
    server.serve(tpexAnswerPath(QDate(2023, 1, 30)), fixture("tpex_20230130.json"), "application/json");
    const std::string list = "StockID\r\n2330\r\n6488\r\n";
    writeFile(data.path("StockID"), list);
    ASSERT_EQ(collect({"2023-01-30"}).exitCode, 0);
    const std::string listed = readFile(data.path("Trade"));

    // With --all, the 30th holds no more records than the list has codes, so it is asked again. Of
    // 7 listed plus 5 over-the-counter records, the warrant is left out and the 2 already kept are
    // not added again, leaving 9 added.
    const Finished whole = collect({"2023-01-30", "--all"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_EQ(whole.out.split(u'\n').front(), "2023/1/30 上市 7 筆、上櫃 5 筆，加入 9 筆")
        << "a date holding no more records than the list has codes is asked again, and nothing doubled";
    const std::string all = readFile(data.path("Trade"));
    EXPECT_EQ(savedDates().size(), 11u) << "7 listed, 4 over the counter, the warrant 730001 left out";
    for (const char* code : {"\r\n2330\t", "\r\n6488\t"}) {
        const auto at = listed.find(code);
        // at points at the CRLF before the code. Searching from at + 2 finds the line's own CRLF,
        // so the extracted text starts with a line break and holds the whole record.
        const std::string line = listed.substr(at, listed.find("\r\n", at + 2) - at);
        EXPECT_NE(all.find(line), std::string::npos) << code << ": kept byte for byte as the list's";
    }
    EXPECT_EQ(all.find("\r\n730001\t"), std::string::npos);
    EXPECT_EQ(readFile(data.path("StockID")), list);

    // The whole-market date now holds more records than the list has codes, so a rerun skips it
    // and leaves Trade unchanged.
    const Finished again = collect({"2023-01-30", "--all"});
    EXPECT_EQ(again.out.split(u'\n').front(), "2023/1/30 略過 (已有)");
    EXPECT_EQ(readFile(data.path("Trade")), all);
}

// The list's codes of both exchanges: over the counter, a kind is asked only
// while the stock exchange's answer left some of them out.
TEST_F(CollectTest, TheDaysChipsAreKeptOnceAndGiveTheSeriesItsColumns)
{
    serveDay(QDate(2023, 1, 30));
    for (const auto& [path, name] : chipsAnswers)
        server.serve(path, fixture(name), "application/json");
    // --chips also asks the day's chip answers. The default collect in the first test asked none
    // of them.
    const Finished run = collect({"2023-01-30", "--chips"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "2023/1/30 上市 7 筆，加入 2 筆\n2023/1/30 籌碼：三大法人 1 筆、融資融券 1 筆、本益比 2 筆\n");
    EXPECT_EQ(server.requestCount(chipsAnswers[1].first), 1) << "1101 is not in T86's answer";
    EXPECT_EQ(server.requestCount(chipsAnswers[5].first), 0) << "BWIBBU_d gave both codes";
    // InstitutionalNet is the sum of the three: 45213258 − 378000 − 1318224 = 43517034.
    EXPECT_EQ(readFile(data.path("Institutional")),
              "TradeDate\tStockID\tForeignNet\tTrustNet\tDealerNet\tInstitutionalNet\r\n"
              "2023-01-30\t2330\t45213258\t-378000\t-1318224\t43517034\r\n");

    const auto lastLine = [&](const char* code) {
        const Finished series = launch({"--series", code, "--chips"});
        EXPECT_EQ(series.exitCode, 0) << series.err.toStdString();
        const QStringList lines = series.out.trimmed().split(u'\n');
        EXPECT_EQ(lines.front(), "date,open,high,low,close,volume,foreign_net,trust_net,dealer_net,institutional_net,"
                                 "margin_balance,short_balance,pe_ratio,dividend_yield,pb_ratio");
        // section from field 6 returns the chip columns, from foreign_net to pb_ratio.
        return lines.back().section(u',', 6).toStdString();
    };
    EXPECT_EQ(lastLine("2330"), "45213258,-378000,-1318224,43517034,19387,1633,14.24,2.04,4.53");
    EXPECT_EQ(lastLine("1101"), ",,,,,,30.79,5.41,1.27") << "empty where the date has none";

    // The rerun skips both the quotes and the chips, and no chip answer is asked a second time.
    const Finished again = collect({"2023-01-30", "--chips"});
    EXPECT_EQ(again.out, "2023/1/30 略過 (已有)\n2023/1/30 籌碼 略過 (已有)\n");
    for (const auto& [path, name] : chipsAnswers)
        EXPECT_LE(server.requestCount(path), 1) << path.toStdString() << ": a rerun asks no answer again";
}

TEST_F(CollectTest, TheWholeMarketsChipsLeaveOutWarrants)
{
    serveDay(QDate(2023, 1, 30));
    server.serve(tpexAnswerPath(QDate(2023, 1, 30)), fixture("tpex_20230130.json"), "application/json");
    for (const auto& [path, name] : chipsAnswers)
        server.serve(path, fixture(name), "application/json");
    const Finished run = collect({"2023-01-30", "--all", "--chips"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // For the whole market, both exchanges' chip answers are each asked once, and the warrant is
    // left out of what they give.
    EXPECT_THAT(run.out.toStdString(), HasSubstr("2023/1/30 籌碼：三大法人 5 筆、融資融券 4 筆、本益比 5 筆"));
    const std::string institutional = readFile(data.path("Institutional"));
    EXPECT_THAT(institutional, HasSubstr("\t6488\t"));
    EXPECT_THAT(institutional, Not(HasSubstr("\t730001\t"))) << "over the counter, the warrant left out";
    for (const auto& [path, name] : chipsAnswers)
        EXPECT_EQ(server.requestCount(path), 1) << path.toStdString() << ": both markets asked for the whole market";
}

// Week and month bars across a year's end, a holiday and a day without a
// close, worked out by hand; the indicators beside them.
TEST_F(CollectTest, TheSeriesGivesWeekAndMonthBarsAndTheIndicators)
{
    // 12/23 is a Friday, 12/26–12/30 is one week whose 12/29 has volume but no prices, and 1/3
    // begins the next week after a holiday.
    writeFile(data.path("Trade"), "StockID\tStrikeCound\tOpeningPrice\tCeilingPrice\tReservePrice\tClosingPrice\tTradeDate\r\n"
                                  "2330\t50\t8\t9\t7\t8.5\t2022/12/23\r\n"
                                  "2330\t100\t10\t12\t9\t11\t2022/12/26\r\n"
                                  "2330\t200\t11\t13\t10\t12\t2022/12/27\r\n"
                                  "2330\t300\t12\t12.5\t8\t9\t2022/12/28\r\n"
                                  "2330\t7\t\t\t\t\t2022/12/29\r\n"
                                  "2330\t400\t9\t10\t9\t10\t2022/12/30\r\n"
                                  "2330\t500\t10\t15\t10\t14\t2023/1/3\r\n");
    const auto series = [&](const QStringList& arguments) {
        const Finished run = launch(QStringList{"--series", "2330"} + arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.out.toStdString();
    };
    // Week 2: open of its first day 10, high 13, low 8, close of its last day 10, volume 100 + 200
    // + 300 + 7 + 400 = 1007. Each bar is dated by its last trading day.
    EXPECT_EQ(series({"--period=week"}), "date,open,high,low,close,volume\n2022-12-23,8,9,7,8.5,50\n"
                                         "2022-12-30,10,13,8,10,1007\n2023-01-03,10,15,10,14,500\n");
    // December combines both weeks: open 8, low 7, volume 50 + 1007 = 1057.
    EXPECT_EQ(series({"--period=month"}), "date,open,high,low,close,volume\n2022-12-30,8,13,7,10,1057\n"
                                          "2023-01-03,10,15,10,14,500\n");
    // Week 2: K = ⅔·58.3333 + ⅓·50 = 55.5556, D = ⅔·52.7778 + ⅓·55.5556 = 53.7037, OSC = DIF −
    // MACD = 0.1197 − 0.0239 = 0.0957.
    const std::string indicators = series({"--period=week", "--indicators"});
    // Week 1: RSV 100·(8.5 − 7)/(9 − 7) = 75, K = ⅔·50 + ⅓·75, D = ⅔·50 + ⅓·K.
    // Week 2: RSV 100·(10 − 7)/(13 − 7) = 50; EMA12 8.5 + 2/13·1.5, EMA26 8.5 + 2/27·1.5,
    // DIF 0.11966, MACD 0.2·DIF. No RSI before six changes.
    EXPECT_THAT(indicators, testing::StartsWith("date,open,high,low,close,volume,k,d,dif,macd,osc,rsi6,rsi12\n"
                                                "2022-12-23,8,9,7,8.5,50,58.3333,52.7778,0.0000,0.0000,0.0000,,\n"
                                                "2022-12-30,10,13,8,10,1007,55.5556,53.7037,0.1197,0.0239,0.0957,,\n"));
    // An unsupported period is a command line the program cannot follow, so it exits 2.
    EXPECT_EQ(launch({"--series", "2330", "--period=year"}).exitCode, 2);
}

// An answer that fails is named and asked again by the next run; one that
// has no data for a date before today is remembered as such.
TEST_F(CollectTest, AChipsAnswerThatFailsFailsAloneAndIsAskedAgain)
{
    writeFile(data.path("StockID"), "StockID\r\n2330\r\n6488\r\n");
    serveDay(QDate(2023, 1, 30));
    server.serve(tpexAnswerPath(QDate(2023, 1, 30)), fixture("tpex_20230130.json"), "application/json");
    for (const auto& [path, name] : chipsAnswers)
        server.serve(path, fixture(name), "application/json");
    const QString twseMargin = chipsAnswers[2].first;
    const QString tpexMargin = chipsAnswers[3].first;
    // The listed margin answer fails with a maintenance page. The over-the-counter margin answer
    // is a valid no-data answer.
    server.serve(twseMargin, "<!DOCTYPE html><html><body>系統維護中</body></html>", "text/html");
    server.serve(tpexMargin, fixture("chips/tpex_margin_nodata.json"), "application/json");
    const Finished run = collect({"2023-01-30", "--chips"});
    // The failed answer makes the run exit 1, but the other chips and the date's quotes are still
    // kept.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out.toStdString(), HasSubstr("2023/1/30 籌碼：三大法人 2 筆、融資融券 無資料、本益比 2 筆"));
    EXPECT_THAT(run.err.toStdString(), HasSubstr("證交所（/rwd/zh/marginTrading/MI_MARGN，2023/1/30）的回應不是預期的融資融券資料"));
    EXPECT_THAT(savedDates(), testing::SizeIs(2)) << "the quotes of the date are kept";

    server.serve(twseMargin, fixture(chipsAnswers[2].second), "application/json");
    const Finished again = collect({"2023-01-30", "--chips"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Only the failed part is asked again. The no-data answer was remembered, so its source is not
    // asked a second time.
    EXPECT_EQ(again.out, "2023/1/30 略過 (已有)\n2023/1/30 籌碼：融資融券 1 筆\n");
    EXPECT_EQ(server.requestCount(twseMargin), 2);
    EXPECT_EQ(server.requestCount(tpexMargin), 1) << "its no data was remembered";
    EXPECT_EQ(server.requestCount(chipsAnswers[0].first), 1);
}

// A source that answers a maintenance page or an error is named at the end;
// every other source is still asked, and kept, and so is what the failed
// one gave before.
TEST_F(CollectTest, AnEventSourceThatFailsFailsAlone)
{
    // Three failures: an HTML page, a path that answers 404, and a row whose price cannot be read.
    server.serve("/rwd/zh/exRight/TWT49U", "<!DOCTYPE html><html><body>系統維護中</body></html>", "text/html");
    server.remove("/www/zh-tw/bulletin/exDailyQ");
    server.serve("/www/zh-tw/bulletin/pvChgRslt",
                 QByteArray::fromStdString(tpexEventAnswer(eventFields::resumed,
                                                           R"(["1140616","6789","朋億*           ","80.00","8.00","8.80","7.20","8.00",""],)"
                                                           R"(["1140617","6790","某","八十","8.00","","","",""])")),
                 "application/json");
    // The existing rows: one from the failing source, an older 6789 row with 70/7, and a 6790 row.
    const std::string kept = "2330\t上市\t除權息\t2025/6/12\t1010\t1000\tTWT49U\r\n"
                             "6789\t上櫃\t面額變更\t2025/6/16\t70\t7\tpvChgRslt\r\n"
                             "6790\t上櫃\t面額變更\t2025/6/17\t80\t8\tpvChgRslt\r\n";
    writeFile(data.path("Events"), tables::toCp950("StockID\tMarket\tKind\tEventDate\tCloseBefore\tReference\tSource\r\n" + kept));
    const Finished events = launch({"--collect-events", "2025-06-01", "2025-06-30"});
    EXPECT_EQ(events.exitCode, 1);
    const QStringList failures = events.err.trimmed().split(u'\n');
    EXPECT_THAT(failures.front().toStdString(), testing::StartsWith("有 3 項未能取得或讀取"));
    EXPECT_THAT(events.err.toStdString(), HasSubstr("證交所（/rwd/zh/exRight/TWT49U，2025/6/1–2025/6/30）的回應不是預期的事件資料"));
    EXPECT_THAT(events.err.toStdString(), HasSubstr("櫃買中心（/www/zh-tw/bulletin/exDailyQ，2025/6/1–2025/6/30）回應 HTTP 404"));
    EXPECT_THAT(events.err.toStdString(), HasSubstr("pvChgRslt，2025/6/1–2025/6/30）：第 2 列（6790）"));
    const std::string saved = tables::fromCp950(readFile(data.path("Events")));
    // The fresh 6789 row replaces the old 70/7 one, and its name is stored without the answer's
    // padding.
    EXPECT_THAT(saved, HasSubstr("6789\t朋億*\t上櫃\t面額變更\t2025/6/16\t80\t8\tpvChgRslt"));
    // The kept 2330 row has an empty name because the old file had no StockName column.
    EXPECT_THAT(saved, HasSubstr("2330\t\t上市\t除權息\t2025/6/12\t1010\t1000\tTWT49U")) << "what the failed source gave before";
    EXPECT_THAT(saved, Not(HasSubstr("\t70\t7\tpvChgRslt"))) << "replaced by the row that read";
    EXPECT_THAT(saved, HasSubstr("6790\t\t上櫃\t面額變更\t2025/6/17\t80\t8\tpvChgRslt")) << "kept where its row did not read";
}

TEST_F(CollectTest, AFolderThatCannotServeIsNamedAtOnce)
{
    // A folder path that does not exist must fail with exit 1 and not be created.
    const std::string missing = data.path("typo").string();
    const auto collectIn = [&](const std::string& folder) {
        return launch({"--data-dir=" + QString::fromStdString(folder), "--collect", "2023-01-30"});
    };
    const Finished noFolder = collectIn(missing);
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_EQ(noFolder.err.toStdString(), "資料夾「" + missing + "」不存在：請檢查 --data-dir 的路徑，或先建立這個資料夾。\n");
    EXPECT_FALSE(std::filesystem::exists(missing));

    const Finished notAFolder = collectIn(data.path("StockID").string());
    EXPECT_THAT(notAFolder.err.toStdString(), HasSubstr("不是資料夾"));

    writeFile(data.path("Trade"), "StockID\tTradeDate\r\n");
    // 0444 makes Trade read-only. The run must refuse with exit 1 before asking for any date.
    std::filesystem::permissions(data.path("Trade"), std::filesystem::perms(0444));
    const Finished readOnly = collect({"2023-01-30"});
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_THAT(readOnly.err.toStdString(), HasSubstr("Trade」是唯讀檔案，沒有改寫"));
    EXPECT_EQ(server.requestCount(twseAnswerPath(QDate(2023, 1, 30))), 0);
}

TEST_F(CollectTest, ACommandLineItCannotFollowExitsWithTwo)
{
    // No date, an impossible date, a reversed range, and three dates each exit 2 with a message
    // naming --collect.
    for (const QStringList& arguments : {QStringList{}, QStringList{"2023-02-30"}, QStringList{"2023-02-01", "2023-01-01"},
                                         QStringList{"2023-01-01", "2023-01-02", "2023-01-03"}}) {
        const Finished run = collect(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_THAT(run.err.toStdString(), HasSubstr("--collect")) << arguments.join(' ').toStdString();
    }
    // None of the refused command lines created Trade.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(data.path("Trade").string())));
}

}  // namespace
