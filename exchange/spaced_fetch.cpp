/*
 * Holds one request until the limiter allows its host:port, counting the wait down through status,
 * then records the send and hands the request to an AnswerFetch with done.
 */
#include "exchange/spaced_fetch.h"

namespace exchange {
namespace {

std::string hostOf(const QUrl& url)
{
    // A URL without a port gets its scheme's default, so example.org and example.org:443 share one
    // limiter entry for https.
    return (url.host() + ':' + QString::number(url.port(url.scheme() == u"https" ? 443 : 80))).toStdString();
}

}  // namespace

SpacedFetch::SpacedFetch(QNetworkAccessManager& network, RequestLimiter& limiter, Request request,
                         std::function<void(const QString&)> status, std::function<void(const FetchResult&)> done)
    : m_network(network), m_limiter(limiter), m_request(std::move(request)), m_status(std::move(status)),
      m_done(std::move(done))
{
    m_countdown.setSingleShot(true);
    // Each tick runs ask again, which asks the limiter afresh rather than trusting the earlier
    // wait.
    connect(&m_countdown, &QTimer::timeout, this, &SpacedFetch::ask);
    ask();
}

SpacedFetch::~SpacedFetch() = default;

// Waits the limiter's time, a second at a time so that the count shows, then sends.
void SpacedFetch::ask()
{
    const auto wait = m_limiter.waitFor(hostOf(m_request.url));
    if (wait.count() <= 0) {
        send();
        return;
    }
    // Rounded up for display: 2500 ms shows as 3 seconds.
    const int seconds = static_cast<int>((wait.count() + 999) / 1000);
    m_status(QStringLiteral("等待 %1 秒後向%2要求資料...").arg(seconds).arg(m_request.exchange));
    // At most one second per tick: 2500 ms waits 1000, then 1000, then 500.
    m_countdown.start(std::min<int>(static_cast<int>(wait.count()), 1000));
}

void SpacedFetch::send()
{
    // The time is recorded before sending, so the next request to this host waits from now.
    m_limiter.requested(hostOf(m_request.url));
    m_status(m_request.sending);
    m_fetch = m_request.form ? std::make_unique<AnswerFetch>(m_network, m_request.url, *m_request.form, m_done)
                             : std::make_unique<AnswerFetch>(m_network, m_request.url, m_done);
}

}  // namespace exchange
