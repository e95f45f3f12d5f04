#pragma once

#include "collect/event_run.h"
#include "exchange/day_fetch.h"
#include "watch/directory.h"
#include "exchange/request_limiter.h"
#include "quotes/import_progress.h"
#include "quotes/quote_scan.h"

#include "tables/table.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace collect {

// RUN with today's exchanges: one date's answers asked, shown, and imported
// whole or not at all, then that day's corporate actions when a record of it
// is marked "X". It is driven by callbacks, as a range is, so the window
// waits in no loop of its own. One date at a time.
class TodayRun : public QObject {
    Q_OBJECT

public:
    // Where the run shows itself.
    struct View {
        std::function<void(const QString&)> status;
        // The answers as received, and as a page to read when they held quote tables.
        std::function<void(const QString& answerText, const std::optional<QUrl>& page)> answered;
        // What went wrong: nothing was added, or, at the end, each thing that did not read or was not kept.
        std::function<void(const QString& message)> failed;
        std::function<void()> finished;
    };
    struct Tables {
        const tables::Table& stocks;
        tables::Table& trades;
        std::filesystem::path eventFile;
        watch::DirectoryFile directory;  // kept up to date with the day's answers
    };

    TodayRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, exchange::ExchangeSites sites,
             Tables tables, const tables::RegionalSettings& settings, quotes::ImportOptions& options,
             quotes::ImportProgress& progress, View view);
    ~TodayRun() override;

    bool isRunning() const { return m_fetch || m_events; }
    // dateText: the date in the short date format (code page 950), as the records get it.
    void start(std::chrono::sys_days date, const std::string& dateText);
    // Drops the request in flight; nothing is shown or added.
    void cancel();

private:
    void take(const exchange::DayQuotes& quotes);
    void import(const exchange::DayQuotes& quotes);
    // Whether the day's events are being asked for; finished comes once they are in.
    bool collectEvents();
    void finish(const QString& stopReason);
    std::optional<QUrl> answerPage(const exchange::DayQuotes& quotes);

    QNetworkAccessManager& m_network;
    exchange::RequestLimiter& m_limiter;
    exchange::ExchangeSites m_sites;
    Tables m_tables;
    const tables::RegionalSettings& m_settings;
    quotes::ImportOptions& m_options;
    quotes::ImportProgress& m_progress;
    View m_view;
    QTemporaryDir m_answerPages;  // the readable pages of the answers, too big to hand the browser whole
    std::unique_ptr<exchange::DayFetch> m_fetch;
    std::unique_ptr<EventRun> m_events;
    std::chrono::sys_days m_date{};
    std::string m_dateText;
    QStringList m_failures;  // of the date in hand
};

}  // namespace collect
