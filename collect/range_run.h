#pragma once

#include "collect/chips_run.h"
#include "collect/event_run.h"
#include "exchange/day_fetch.h"
#include "exchange/request_limiter.h"
#include "quotes/import_progress.h"
#include "range/range_plan.h"
#include "watch/directory.h"

#include "tables/regional_settings.h"
#include "tables/table.h"
#include "tables/trade_store.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace collect {

// A range of dates collected from today's exchanges, one date after the
// other, each exactly as RUN imports it (duplicate check on), and the trade
// file saved after each when asked, by appending the date's lines: a kill
// loses at most the date in flight, and a date costs its own bytes.
// It starts from the trade file as it is, and each save takes in what
// another writer saved meanwhile. Once its dates are in, it asks for the
// day's chips when asked (see ChipsRun), then the corporate actions they
// need (see eventSpansFor). A date that fails after
// its retries is given up and the next one asked; what failed is named at
// the end.
class RangeRun : public QObject {
    Q_OBJECT

public:
    struct Range {
        range::Day from;
        range::Day to;
        bool skipCollected = true;
        bool saveEachDay = true;
        bool wholeMarket = false;  // every security of both markets, warrants left out; else the stock list's
        bool chips = false;        // the day's chips of its trading dates too
    };
    struct Tables {
        tables::TradeStore& trades;
        const tables::Table& stocks;
        std::filesystem::path eventFile;  // where the corporate actions its dates need are kept
        watch::DirectoryFile directory;   // kept up to date with each date's answers
    };

    RangeRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, exchange::ExchangeSites sites,
             Tables tables, const tables::RegionalSettings& settings, Range range, quotes::ImportProgress& progress);
    ~RangeRun() override;

    void start();
    // Stops at once: the date in flight is dropped whole, the dates before it stay.
    void cancel(const QString& reason = QStringLiteral("已取消"));
    bool isRunning() const { return m_running; }
    const range::RangePlan& plan() const { return m_plan; }
    // Dates done and left and the time left, in one line.
    QString progressText() const;
    int recordsAdded() const { return m_added; }
    // What failed so far, one line each: dates given up and event answers.
    QStringList failures() const;

signals:
    void logged(const QString& line);
    // What is being asked or waited for: the date in flight, a countdown.
    void statusChanged(const QString& status);
    // completed: every date imported whole, passed or without trading, and
    // every event read; otherwise message says why not, as runEndText tells it.
    void finished(bool completed, const QString& message);

private:
    void step();
    void fetch(range::Day day);
    void take(range::Day day, const exchange::DayQuotes& quotes);
    range::DayResult imported(range::Day day, const exchange::DayQuotes& quotes);
    std::string dayText(const exchange::DayQuotes& quotes, int added) const;
    bool isCollected(range::Day day) const;
    std::string dateText(range::Day day) const;
    void emitNewLogLines();
    void collectChips();
    void collectEvents();
    void stop(const QString& reason);
    // The time the dates left take at the pace so far.
    std::chrono::seconds timeLeft() const;

    QNetworkAccessManager& m_network;
    exchange::RequestLimiter& m_limiter;
    exchange::ExchangeSites m_sites;
    Tables m_tables;
    const tables::RegionalSettings& m_settings;
    Range m_range;
    quotes::ImportProgress& m_progress;
    range::RangePlan m_plan;
    std::unique_ptr<exchange::DayFetch> m_fetch;
    std::unique_ptr<ChipsRun> m_chips;
    std::unique_ptr<EventRun> m_events;
    std::size_t m_logged = 0;
    int m_added = 0;
    int m_requests = 0;
    std::chrono::steady_clock::time_point m_started;
    bool m_running = false;
};

}  // namespace collect
