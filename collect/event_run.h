#pragma once

#include "collect/answer_run.h"
#include "exchange/event_fetch.h"
#include "exchange/request_limiter.h"

#include "tables/regional_settings.h"
#include "tables/table.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace collect {

// A span of dates whose corporate actions are asked for at once.
struct EventSpan {
    std::chrono::sys_days from;
    std::chrono::sys_days to;
};

// One span for each calendar year from..to touches: the exchanges answer a
// year of events at once, so a range costs each answer once a year.
std::vector<EventSpan> yearSpans(std::chrono::sys_days from, std::chrono::sys_days to);

// The events a range of quotes needs: a span a year for a range of dates;
// for one date, that date when a record of it is marked "X" (not compared
// with the day before: the exchange's sign of an event that day), else none.
std::vector<EventSpan> eventSpansFor(std::chrono::sys_days from, std::chrono::sys_days to, const tables::Table& trades);

// The events of the spans, asked one span after the other, and kept in the
// events file after each: for every source that answered, its events of the
// span replace those it gave for those dates before, so asking twice changes
// nothing, and a source that failed keeps what it gave before. Each save is
// atomic, under the data folder's save lock. What failed is named at the end.
class EventRun : public AnswerRun {
    Q_OBJECT

public:
    EventRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, exchange::ExchangeSites sites,
             std::filesystem::path eventFile, const tables::RegionalSettings& settings, std::vector<EventSpan> spans);
    ~EventRun() override;

    void start();
    // Stops at once; the span in flight is dropped whole.
    void cancel(const QString& reason = QStringLiteral("已取消"));

private:
    void next();
    void take(const exchange::SpanEvents& events);
    void save(const exchange::SpanEvents& events);
    QString spanText() const;

    QNetworkAccessManager& m_network;
    exchange::RequestLimiter& m_limiter;
    exchange::ExchangeSites m_sites;
    std::filesystem::path m_eventFile;
    const tables::RegionalSettings& m_settings;
    std::vector<EventSpan> m_spans;
    std::size_t m_span = 0;
    std::unique_ptr<exchange::EventFetch> m_fetch;
};

// Puts the events of from..to into the event table: for each source given,
// its rows of those dates are replaced by its new events of those dates.
void replaceEvents(tables::Table& events, std::chrono::sys_days from, std::chrono::sys_days to,
                   const std::vector<exchange::SourceEvents>& sources);

}  // namespace collect
