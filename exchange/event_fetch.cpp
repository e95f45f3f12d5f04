/*
 * Asks each entry of eventSources in turn, one SpacedFetch at a time, and gathers their corporate
 * events into one SpanEvents. ask builds the request for an index and hands the result to take, to
 * finish or straight to askNext. take reads an answer and then also calls askNext, which either
 * asks the next index or finishes. m_events collects sources and failure lines across the whole
 * chain. finish hands m_events to m_done at the end, or at the first Blocked result.
 */
#include "exchange/event_fetch.h"

#include "exchange/answer_dates.h"
#include "exchange/spaced_fetch.h"

#include <QUrlQuery>

namespace exchange {
namespace {

QString pathOf(EventSource source)
{
    // The four TWSE sources have fixed paths; every other source is placed under the bulletin path
    // by its sourceName.
    switch (source) {
    case EventSource::TwseExRights:
        return QStringLiteral("/rwd/zh/exRight/TWT49U");
    case EventSource::TwseReduction:
        return QStringLiteral("/rwd/zh/reducation/TWTAUU");
    case EventSource::TwseParValue:
        return QStringLiteral("/rwd/zh/change/TWTB8U");
    case EventSource::TwseSplit:
        return QStringLiteral("/rwd/zh/split/TWTCAU");
    default:
        return "/www/zh-tw/bulletin/" + QString::fromUtf8(sourceName(source).data(), static_cast<qsizetype>(sourceName(source).size()));
    }
}

// TWSE takes its dates as yyyyMMdd in the query of a GET; TPEx as
// yyyy/MM/dd in the form of a POST.
SpacedFetch::Request requestOf(EventSource source, const ExchangeSites& sites, std::chrono::sys_days from,
                              std::chrono::sys_days to)
{
    const bool twse = marketOf(source) == Market::Twse;
    QUrlQuery dates;
    // The same three items serve both markets; only the separator in the dates differs.
    const char* separator = twse ? "" : "/";
    dates.addQueryItem(QStringLiteral("startDate"), QString::fromStdString(dateDigits(from, separator)));
    dates.addQueryItem(QStringLiteral("endDate"), QString::fromStdString(dateDigits(to, separator)));
    dates.addQueryItem(QStringLiteral("response"), QStringLiteral("json"));
    QUrl url = twse ? sites.twse : sites.tpex;
    url.setPath(pathOf(source));
    // With no form the request is a GET; the sending text stays empty here and is filled in by
    // ask.
    SpacedFetch::Request request{url, std::nullopt, exchangeName(marketOf(source)), {}};
    // TWSE puts the dates in the URL's query. TPEx sends them as the encoded form, which makes the
    // request a POST.
    if (twse)
        request.url.setQuery(dates);
    else
        request.form = dates.query(QUrl::FullyEncoded).toUtf8();
    return request;
}

}  // namespace

EventFetch::EventFetch(QNetworkAccessManager& network, RequestLimiter& limiter, Request request,
                       std::function<void(const QString&)> status, std::function<void(SpanEvents)> done)
    : m_network(network), m_limiter(limiter), m_request(std::move(request)), m_status(std::move(status)),
      m_done(std::move(done))
{
    // The chain starts as soon as the fetch is built, so done can only come later, from the event
    // loop.
    ask(0);
}

EventFetch::~EventFetch() = default;

void EventFetch::ask(std::size_t index)
{
    // index is always in range: it starts at 0 and askNext only steps past it while a next entry
    // exists.
    const EventSource source = eventSources[index];
    SpacedFetch::Request request = requestOf(source, m_request.sites, m_request.from, m_request.to);
    request.sending = QStringLiteral("正在向%1要求除權息等事件（%2）...")
                          .arg(exchangeName(marketOf(source)), QString::fromUtf8(sourceName(source).data()));
    m_fetch = std::make_unique<SpacedFetch>(m_network, m_limiter, std::move(request), m_status,
                                            [this, index](const FetchResult& result) {
                                                const EventSource source = eventSources[index];
                                                if (result.outcome == FetchResult::Outcome::Answer)
                                                    return take(index, result.body);
                                                const QString failure =
                                                    failureText(result, where(source), QStringLiteral("除權息等事件"));
                                                // A refusal stops the whole chain: the sources after
                                                // this one are never asked.
                                                if (result.outcome == FetchResult::Outcome::Blocked)
                                                    return finish(SpanEvents::Outcome::Blocked, failure);
                                                // Any other failure costs only this source; its line
                                                // is kept and the next source is asked.
                                                m_events.failures.push_back(failure);
                                                askNext(index);
                                            });
}

void EventFetch::take(std::size_t index, const QByteArray& body)
{
    const EventSource source = eventSources[index];
    try {
        // readEventAnswer may throw AnswerError for an answer it can't read at all; rows it can't
        // read come back as problems instead.
        EventAnswer answer =
            readEventAnswer(source, std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        for (const std::string& problem : answer.problems)
            m_events.failures.push_back(QStringLiteral("%1：%2").arg(where(source), QString::fromStdString(problem)));
        // The source is kept even when some rows failed; whole is false then.
        m_events.sources.push_back({source, std::move(answer.events), answer.problems.empty()});
    } catch (const AnswerError& error) {
        m_events.failures.push_back(
            QStringLiteral("%1的回應不是預期的事件資料：%2。").arg(where(source), QString::fromUtf8(error.what())));
    }
    // Both a read answer and an unreadable one move on to the next source.
    askNext(index);
}

void EventFetch::askNext(std::size_t index)
{
    // The last index has no successor, so it finishes with Outcome::Events, whatever failures were
    // gathered.
    if (index + 1 < std::size(eventSources))
        return ask(index + 1);
    finish(SpanEvents::Outcome::Events);
}

// The exchange, the answer's path and the span asked, as every line names them.
QString EventFetch::where(EventSource source) const
{
    return exchangeName(marketOf(source)) +
           QStringLiteral("（%1，%2–%3）")
               .arg(pathOf(source), QString::fromStdString(shortDate(m_request.from)),
                    QString::fromStdString(shortDate(m_request.to)));
}

void EventFetch::finish(SpanEvents::Outcome outcome, const QString& message)
{
    m_events.outcome = outcome;
    m_events.message = message;
    // On a refusal even the sources gathered before it are dropped, so a blocked span carries no
    // events.
    if (outcome == SpanEvents::Outcome::Blocked)
        m_events.sources.clear();
    // m_events is moved out, so this must run only once per fetch.
    m_done(std::move(m_events));
}

}  // namespace exchange
