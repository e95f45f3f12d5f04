#pragma once

#include "exchange/day_fetch.h"
#include "exchange/event_answers.h"
#include "exchange/request_limiter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace exchange {

class SpacedFetch;

// The events one source published for a span of dates.
struct SourceEvents {
    EventSource source;
    std::vector<CorporateEvent> events;
    bool whole = true;  // every row of the answer read
};

// What asking for a span's events came to: the events of every source that
// answered, and what went wrong with the others and with rows that did not
// read, one line each. Blocked: the exchange refused, nothing more was asked
// and nothing is kept.
struct SpanEvents {
    enum class Outcome { Events, Blocked };
    Outcome outcome = Outcome::Events;
    QString message;  // Blocked: the exchange's refusal
    std::vector<SourceEvents> sources;
    QStringList failures;
};

// The corporate actions of both exchanges for the dates from..to: each of
// their nine answers asked in turn, through the limiter. A source that fails
// fails alone: the others are still asked and kept. done is called once, on
// the event loop, and must not destroy the fetch.
class EventFetch : public QObject {
    Q_OBJECT

public:
    struct Request {
        ExchangeSites sites;
        std::chrono::sys_days from;
        std::chrono::sys_days to;
    };

    EventFetch(QNetworkAccessManager& network, RequestLimiter& limiter, Request request,
               std::function<void(const QString&)> status, std::function<void(SpanEvents)> done);
    ~EventFetch() override;

private:
    void ask(std::size_t source);
    void take(std::size_t source, const QByteArray& body);
    void askNext(std::size_t source);
    void finish(SpanEvents::Outcome outcome, const QString& message = {});
    QString where(EventSource source) const;

    QNetworkAccessManager& m_network;
    RequestLimiter& m_limiter;
    Request m_request;
    std::function<void(const QString&)> m_status;
    std::function<void(SpanEvents)> m_done;
    std::unique_ptr<SpacedFetch> m_fetch;
    SpanEvents m_events;
};

}  // namespace exchange
