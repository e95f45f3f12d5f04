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

using testing::HasSubstr;

namespace {

struct Finished {
    int exitCode;
    QProcess::ExitStatus status;
    QString out;
    QString err;
};

class CollectTest : public testing::Test {
protected:
    CollectTest() { writeFile(data.path("StockID"), "StockID\r\n2330\r\n1101\r\n"); }

    void serveDay(QDate date)
    {
        server.serve(twseAnswerPath(date), twseAnswerFor(date), "application/json");
    }

    // Starts the program with --collect and arguments against the test's server.
    void start(QProcess& job, const QStringList& arguments)
    {
        const QString site = server.baseUrl().toString();
        job.start(PROJECT1_EXECUTABLE, QStringList{"--collect", "--data-dir=" + QString::fromStdString(data.path().string()),
                                                   "--twse-url=" + site, "--tpex-url=" + site, "--request-interval=0"} +
                                           arguments);
        EXPECT_TRUE(job.waitForStarted());
    }

    // Waits for job to end, the test's server answering meanwhile.
    static Finished finished(QProcess& job)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return job.state() == QProcess::NotRunning; }, 30'000));
        return {job.exitCode(), job.exitStatus(), QString::fromUtf8(job.readAllStandardOutput()),
                QString::fromUtf8(job.readAllStandardError())};
    }

    Finished collect(const QStringList& arguments)
    {
        start(process, arguments);
        return finished(process);
    }

    std::vector<std::string> savedDates() const
    {
        std::vector<std::string> dates;
        const std::string saved = readFile(data.path("Trade"));
        for (std::size_t start = saved.find('\n') + 1; start < saved.size();) {
            const std::size_t end = saved.find("\r\n", start);
            const std::string line = saved.substr(start, end - start);
            dates.push_back(line.substr(line.rfind('\t') + 1));
            start = end + 2;
        }
        return dates;
    }

    const TempDir data;
    LocalHttpServer server;
    QProcess process;
};

TEST_F(CollectTest, CollectsTheRangePrintsItsLogAndSavesTrade)
{
    serveDay(QDate(2023, 1, 27));
    server.serve(twseAnswerPath(QDate(2023, 1, 28)), fixture("twse_no_trading.json"), "application/json");
    serveDay(QDate(2023, 1, 30));
    const Finished run = collect({"2023-01-27", "2023/1/30"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "2023/1/27 上市 7 筆，加入 2 筆\n2023/1/28 無交易資料\n2023/1/29 週日，不交易\n"
                       "2023/1/30 上市 7 筆，加入 2 筆\n");
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/27", "2023/1/27", "2023/1/30", "2023/1/30"));

    const Finished again = collect({"2023-01-30"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "2023/1/30 略過 (已有)\n");
}

TEST_F(CollectTest, AStoppedRangeExitsWithOneAndKeepsWhatItFinished)
{
    serveDay(QDate(2023, 1, 30));
    server.serve(twseAnswerPath(QDate(2023, 1, 31)), "<html><body>FOR SECURITY REASONS</body></html>", "text/html");
    const Finished run = collect({"2023-01-30", "2023-02-01"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "證交所（2023/1/31）因安全性考量，暫時拒絕來自這個位址的要求。請過一段時間再試。\n");
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30"));
}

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

TEST_F(CollectTest, AKillLosesOnlyTheDateInFlightAndLeavesNoLockBehind)
{
    serveDay(QDate(2023, 1, 30));
    serveDay(QDate(2023, 1, 31));
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] { process.kill(); });
    const Finished run = collect({"2023-01-30", "2023-01-31"});
    EXPECT_EQ(run.status, QProcess::CrashExit);
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30"));

    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), nullptr);
    const Finished again = collect({"2023-01-30", "2023-01-31", "--lock-wait=0"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, "2023/1/30 略過 (已有)\n2023/1/31 上市 7 筆，加入 2 筆\n");
}

TEST_F(CollectTest, ASignalDropsTheDateInFlightAndExitsWithOne)
{
    serveDay(QDate(2023, 1, 30));
    serveDay(QDate(2023, 1, 31));
    // The answer is held until the job has ended.
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] {
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(30'000));
    });
    const Finished run = collect({"2023-01-30", "2023-01-31"});
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "收到 SIGTERM，已停止\n");
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30"));
}

TEST_F(CollectTest, ASecondJobOnTheFolderWaitsForTheFirstOrGivesUp)
{
    serveDay(QDate(2023, 1, 30));
    QProcess impatient;
    QProcess patient;
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 30)), [&] {
        server.whenRequested(twseAnswerPath(QDate(2023, 1, 30)), nullptr);
        start(impatient, {"2023-01-30", "--lock-wait=0"});
        const Finished refused = finished(impatient);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "另一個收集工作仍在使用這個資料夾（等候 0 秒後放棄）\n");
        start(patient, {"2023-01-30"});
    });
    const Finished first = collect({"2023-01-30"});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const Finished second = finished(patient);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, "2023/1/30 略過 (已有)\n") << "it reads Trade once the first job is done";
    EXPECT_EQ(server.requestCount(twseAnswerPath(QDate(2023, 1, 30))), 1);
}

TEST_F(CollectTest, ATradeFileSavedByAnotherWriterBetweenTwoDatesKeepsBoth)
{
    serveDay(QDate(2023, 1, 30));
    serveDay(QDate(2023, 1, 31));
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] {
        // The window saves a date of its own, as it does: a new file renamed into place.
        std::string saved = readFile(data.path("Trade"));
        const std::size_t lastLine = saved.rfind('\n', saved.size() - 2) + 1;
        std::string line = saved.substr(lastLine);
        line.replace(line.find("2023/1/30"), 9, "2023/1/20");
        writeFile(data.path("Trade.new"), saved + line);
        std::filesystem::rename(data.path("Trade.new"), data.path("Trade"));
    });
    const Finished run = collect({"2023-01-30", "2023-01-31"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30", "2023/1/31", "2023/1/31", "2023/1/20"));
}

TEST_F(CollectTest, ACommandLineItCannotFollowExitsWithTwo)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"2023-02-30"}, QStringList{"2023-02-01", "2023-01-01"},
                                         QStringList{"2023-01-01", "2023-01-02", "2023-01-03"}}) {
        const Finished run = collect(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_THAT(run.err.toStdString(), HasSubstr("--collect")) << arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(data.path("Trade").string())));
}

}  // namespace
