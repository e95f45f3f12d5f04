#pragma once

#include "exchange/answer_fetch.h"
#include "exchange/request_limiter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace exchange {

// One request to an exchange's site, sent once the site's limiter allows
// it; the wait is counted down in status texts. done is called once, on the
// event loop, and must not destroy the fetch; destroying it before then
// drops the request.
class SpacedFetch : public QObject {
    Q_OBJECT

public:
    struct Request {
        QUrl url;
        std::optional<QByteArray> form;  // sent as a POST; none: a GET
        QString exchange;                // the exchange's name, for the countdown
        QString sending;                 // the status while the answer is awaited
    };

    SpacedFetch(QNetworkAccessManager& network, RequestLimiter& limiter, Request request,
                std::function<void(const QString&)> status, std::function<void(const FetchResult&)> done);
    ~SpacedFetch() override;

private:
    void ask();
    void send();

    QNetworkAccessManager& m_network;
    RequestLimiter& m_limiter;
    Request m_request;
    std::function<void(const QString&)> m_status;
    std::function<void(const FetchResult&)> m_done;
    QTimer m_countdown;
    std::unique_ptr<AnswerFetch> m_fetch;
};

}  // namespace exchange
