#include "exchange/answer_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace exchange {

namespace {

const QByteArray userAgent = QByteArrayLiteral("Project1/1.0 (Taiwan daily quote collector)");

QNetworkRequest answerRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // A followed redirect would hide the exchange's 307 to its block page.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QNetworkRequest formRequest(const QUrl& url)
{
    QNetworkRequest request = answerRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

// Qt's own "Operation canceled" does not tell the user the exchange was silent.
QString timeoutText(std::chrono::milliseconds timeout)
{
    const QString seconds = QString::number(timeout.count() / 1000.0);
    return QStringLiteral("連線逾時（%1 秒內沒有回應）").arg(seconds);
}

// Failures of the connection itself, as opposed to the errors Qt derives from
// an HTTP status: these leave a status behind when the head had arrived but
// the body had not.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure;
}

}  // namespace

AnswerFetch::AnswerFetch(QNetworkAccessManager& network, const QUrl& url,
                         std::function<void(const FetchResult&)> done, std::chrono::milliseconds timeout,
                         QObject* parent)
    : AnswerFetch(network.get(answerRequest(url)), std::move(done), timeout, parent)
{
}

AnswerFetch::AnswerFetch(QNetworkAccessManager& network, const QUrl& url, const QByteArray& form,
                         std::function<void(const FetchResult&)> done)
    : AnswerFetch(network.post(formRequest(url), form), std::move(done), defaultTimeout, nullptr)
{
}

AnswerFetch::AnswerFetch(QNetworkReply* reply, std::function<void(const FetchResult&)> done,
                         std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), m_reply(reply), m_timer(new QTimer(this)), m_done(std::move(done))
{
    // Queued so that done never runs inside abort() or inside the caller's get().
    connect(m_reply, &QNetworkReply::finished, this, &AnswerFetch::finish, Qt::QueuedConnection);
    m_timer->setSingleShot(true);
    m_timer->setInterval(timeout);
    connect(m_timer, &QTimer::timeout, this, &AnswerFetch::giveUp);
    m_timer->start();
}

AnswerFetch::~AnswerFetch()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    delete m_reply;
}

void AnswerFetch::giveUp()
{
    // An answer that arrived just in time is still on its way to finish().
    if (!m_reply || m_reply->isFinished())
        return;
    m_timedOut = true;
    m_reply->abort();
}

void AnswerFetch::finish()
{
    m_timer->stop();
    const FetchResult answer = result();
    m_reply->deleteLater();
    m_reply = nullptr;
    // Last, and through a local: done may well destroy this fetch.
    const auto done = std::move(m_done);
    done(answer);
}

FetchResult AnswerFetch::result() const
{
    FetchResult result;
    if (m_timedOut) {
        result.error = timeoutText(m_timer->intervalAsDuration());
        return result;
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(m_reply->error())) {
        result.error = m_reply->errorString();
        return result;
    }
    result.status = status.toInt();
    result.body = m_reply->readAll();
    if (isBlockPage(result.status, m_reply->rawHeader("Location"), result.body))
        result.outcome = FetchResult::Outcome::Blocked;
    else if (result.status != 200)
        result.outcome = FetchResult::Outcome::HttpStatus;
    else
        result.outcome = FetchResult::Outcome::Answer;
    return result;
}

QString failureText(const FetchResult& result, const QString& where, const QString& what)
{
    switch (result.outcome) {
    case FetchResult::Outcome::ConnectionFailed:
        return QStringLiteral("無法從%1取得%2：%3。").arg(where, what, result.error);
    case FetchResult::Outcome::HttpStatus:
        return QStringLiteral("%1回應 HTTP %2，沒有取得%3。").arg(where).arg(result.status).arg(what);
    case FetchResult::Outcome::Blocked:
        return QStringLiteral("%1因安全性考量，暫時拒絕來自這個位址的要求。請過一段時間再試。").arg(where);
    case FetchResult::Outcome::Answer:
        break;
    }
    return {};
}

bool isBlockPage(int status, const QByteArray& location, const QByteArray& body)
{
    if (status == 307)
        return location.trimmed().isEmpty();
    return status == 200 && (body.contains("FOR SECURITY REASONS") || body.contains("因為安全性考量"));
}

}  // namespace exchange
