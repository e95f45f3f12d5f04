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

    // Runs the program with --collect and arguments, the test's server
    // answering meanwhile.
    Finished collect(QStringList arguments)
    {
        const QString site = server.baseUrl().toString();
        arguments = QStringList{"--collect", "--data-dir=" + QString::fromStdString(data.path().string()),
                                "--twse-url=" + site, "--tpex-url=" + site, "--request-interval=0"} +
                    arguments;
        process.start(PROJECT1_EXECUTABLE, arguments);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30'000));
        return {process.exitCode(), process.exitStatus(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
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
    serveDay(QDate(2023, 1, 30));
    const Finished run = collect({"2023-01-27", "2023/1/30"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "2023/1/27 上市 7 筆，加入 2 筆\n2023/1/28 週末，不交易\n2023/1/29 週末，不交易\n"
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

TEST_F(CollectTest, AKillLosesOnlyTheDateInFlight)
{
    serveDay(QDate(2023, 1, 30));
    serveDay(QDate(2023, 1, 31));
    server.whenRequested(twseAnswerPath(QDate(2023, 1, 31)), [&] { process.kill(); });
    const Finished run = collect({"2023-01-30", "2023-01-31"});
    EXPECT_EQ(run.status, QProcess::CrashExit);
    EXPECT_THAT(savedDates(), testing::ElementsAre("2023/1/30", "2023/1/30"));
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
