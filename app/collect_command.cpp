#include "app/collect_command.h"

#include "collect/range_run.h"
#include "tables/cp950.h"
#include "tables/table_file.h"
#include "tables/trade_file.h"
#include "tables/trade_tables.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <iostream>

namespace {

// Nobody watches the progress of a run without a window.
struct UnwatchedProgress : quotes::ImportProgress {
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setStatusText(const std::string&) override {}
};

}  // namespace

int collectWithoutWindow(const WindowOptions& options, const CollectDates& dates,
                         const tables::RegionalSettings& settings)
{
    tables::Table trades = tables::makeTradeTable(settings);
    tables::Table stocks = tables::makeStockList(settings);
    const auto tradeFile = options.dataDir / "Trade";
    try {
        tables::readTableFile(stocks, options.dataDir / "StockID");
        stocks.open();
        tables::openTradeFile(trades, tradeFile);
    } catch (const std::exception& error) {
        std::cerr << tables::fromCp950(error.what()) << std::endl;
        return 1;
    }

    QNetworkAccessManager network;
    const exchange::SteadyClock clock;
    exchange::RequestLimiter limiter(options.requestInterval, clock);
    UnwatchedProgress progress;
    collect::RangeRun run(network, limiter, options.sites, {trades, stocks, tradeFile}, settings,
                          {dates.from, dates.to, true, true}, progress);
    QObject::connect(&run, &collect::RangeRun::logged,
                     [](const QString& line) { std::cout << line.toStdString() << std::endl; });
    QObject::connect(&run, &collect::RangeRun::finished, [](bool completed, const QString& message) {
        if (!completed)
            std::cerr << message.toStdString() << std::endl;
        QCoreApplication::exit(completed ? 0 : 1);
    });
    // Started from the loop, so that a range that ends at once still ends it.
    QMetaObject::invokeMethod(&run, &collect::RangeRun::start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
