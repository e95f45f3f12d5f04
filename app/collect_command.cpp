#include "app/collect_command.h"

#include "app/headless.h"
#include "app/termination_signals.h"

#include "collect/event_run.h"
#include "collect/range_run.h"
#include "tables/cp950.h"
#include "tables/data_files.h"
#include "tables/trade_tables.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QTimer>

#include <iostream>
#include <unistd.h>

namespace {

// Nobody watches the progress of a run without a window.
struct UnwatchedProgress : quotes::ImportProgress {
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setStatusText(const std::string&) override {}
};

// Why the lock file could not be made, when no other job holds it.
QString lockFileProblem(const QLockFile& lock, const std::filesystem::path& file)
{
    const QString name = QString::fromStdString(file.string());
    return lock.error() == QLockFile::PermissionError
               ? QStringLiteral("無法建立鎖定檔「%1」：沒有寫入權限。請確認資料夾的權限。").arg(name)
               : QStringLiteral("無法建立鎖定檔「%1」：請確認資料夾存在、可寫入，且磁碟未滿。").arg(name);
}

// Two jobs on one folder would ask the exchange for the same dates twice:
// the second waits for the first. The wait runs on the event loop, so that
// a signal still ends it; a lock file that cannot be made ends it at once.
// Returns why the lock was not taken, or nothing.
std::optional<QString> takeJobLock(QLockFile& lock, const std::filesystem::path& file, std::chrono::milliseconds limit,
                                   TerminationSignals& termination)
{
    // Held for as long as the job runs; only a job that is gone leaves a stale lock.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return std::nullopt;
    if (lock.error() != QLockFile::LockFailedError)
        return lockFileProblem(lock, file);
    std::optional<QString> refused =
        QStringLiteral("另一個收集工作仍在使用這個資料夾（等候 %1 秒後放棄）").arg(limit.count() / 1000.0);
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(limit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (lock.tryLock(0))
            refused.reset();
        else if (lock.error() != QLockFile::LockFailedError)
            refused = lockFileProblem(lock, file);
        if (!refused || deadline.hasExpired() || lock.error() != QLockFile::LockFailedError)
            loop.quit();
    });
    QObject::connect(&termination, &TerminationSignals::received, &loop, [&](const QString& name) {
        refused = QStringLiteral("收到 %1，已停止").arg(name);
        loop.quit();
    });
    poll.start(std::chrono::milliseconds(100));
    loop.exec();
    return refused;
}

// Runs a range or an event run to its end on a loop of its own, printing its
// log; a signal cancels it. Returns why it stopped, or nothing when it completed.
template <typename Run>
std::optional<QString> runToEnd(Run& run, TerminationSignals& termination)
{
    QEventLoop loop;
    std::optional<QString> stopped;
    // On a terminal, a range also keeps a last line saying how far it is and
    // how long it still takes; the log's lines go above it.
    constexpr bool tellsProgress = requires { run.progressText(); };
    const bool showProgress = tellsProgress && ::isatty(STDERR_FILENO) != 0;
    const auto clearProgress = [showProgress] {
        if (showProgress)
            std::cerr << "\r\033[K" << std::flush;
    };
    QObject::connect(&run, &Run::logged, &loop, [&run, showProgress, clearProgress](const QString& line) {
        clearProgress();
        std::cout << line.toStdString() << std::endl;
        if constexpr (tellsProgress) {
            if (showProgress)
                std::cerr << run.progressText().toStdString() << std::flush;
        }
    });
    QObject::connect(&run, &Run::finished, &loop, [&](bool completed, const QString& message) {
        if (!completed)
            stopped = message;
        loop.quit();
    });
    QObject::connect(&termination, &TerminationSignals::received, &loop, [&run](const QString& name) {
        run.cancel(QStringLiteral("收到 %1，已停止").arg(name));
    });
    // Started from the loop, so that a run that ends at once still ends it.
    QMetaObject::invokeMethod(&loop, [&run] { run.start(); }, Qt::QueuedConnection);
    loop.exec();
    clearProgress();
    return stopped;
}

// A range only adds days: the history stays unread while its index says
// what it holds. False, having said why, when the trade file cannot serve.
bool openForAdding(tables::TradeStore& trades)
{
    try {
        trades.openForAdding();
    } catch (const std::exception& error) {
        tellError(error.what());
        return false;
    }
    if (const auto notice = trades.takeNotice())
        tellError(*notice);
    return true;
}

}  // namespace

int collectWithoutWindow(const ProgramOptions& options, const CollectDates& dates,
                         const tables::RegionalSettings& settings)
{
    tables::Table trades = tables::makeTradeTable(settings);
    tables::Table stocks = tables::makeStockList(settings);
    tables::DataFiles files(options.dataDir, trades);
    TerminationSignals termination;
    try {
        tables::requireWritableFolder(files.folder());
    } catch (const std::exception& error) {
        tellError(error.what());
        return 1;
    }
    QLockFile jobLock(QString::fromStdString(files.jobLockFile().string()));
    if (const auto refused = takeJobLock(jobLock, files.jobLockFile(), options.collectLockWait, termination)) {
        std::cerr << refused->toStdString() << std::endl;
        return 1;
    }
    // A stock list that did not read whole still gives the codes that read;
    // the run names the rest and ends as one that failed.
    bool listWhole = true;
    try {
        // A new folder's missing list is an empty one: the run still keeps the directory.
        if (std::filesystem::exists(files.stockListFile()))
            files.loadStockList(stocks);
        else
            stocks.open();
    } catch (const std::exception& error) {
        tellError(error.what());
        listWhole = false;
    }
    if (!dates.eventsOnly && !openForAdding(files.trades()))
        return 1;
    if (TerminationSignals::anyReceived())
        return 1;

    QNetworkAccessManager network;
    const exchange::SteadyClock clock;
    exchange::RequestLimiter limiter(options.requestInterval, clock);
    std::optional<QString> stopped;
    if (dates.eventsOnly) {
        collect::EventRun events(network, limiter, options.sites, files.eventFile(), settings,
                                 collect::yearSpans(dates.from, dates.to));
        stopped = runToEnd(events, termination);
    } else {
        UnwatchedProgress progress;
        collect::RangeRun quotes(network, limiter, options.sites, {files.trades(), stocks, files.eventFile(), watch::DirectoryFile(files.folder())}, settings,
                                 {dates.from, dates.to, true, true, dates.wholeMarket, dates.chips}, progress);
        stopped = runToEnd(quotes, termination);
    }
    if (stopped)
        std::cerr << stopped->toStdString() << std::endl;
    return stopped || !listWhole ? 1 : 0;
}
