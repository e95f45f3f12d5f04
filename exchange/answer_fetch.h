#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace exchange {

// What one GET to an exchange came back with.
struct FetchResult {
    enum class Outcome {
        Answer,            // HTTP 200 with a body that is not the block page
        ConnectionFailed,  // no connection, DNS, TLS, timeout: error says which
        HttpStatus,        // any status other than 200 (status holds it)
        Blocked,           // the exchange's security block page
    };
    Outcome outcome = Outcome::ConnectionFailed;
    QByteArray body;   // as received
    int status = 0;    // the HTTP status, 0 without one
    QString error;     // Qt's description of a failed connection
};

// One GET of an exchange's answer, answered once through done on the event
// loop. Sends a User-Agent naming the program, keeps the system's certificate
// checks, and gives up after timeout. Destroying it aborts the request and
// done is never called.
class AnswerFetch : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeout{30'000};

    AnswerFetch(QNetworkAccessManager& network, const QUrl& url, std::function<void(const FetchResult&)> done,
                std::chrono::milliseconds timeout = defaultTimeout, QObject* parent = nullptr);
    // A POST of form (application/x-www-form-urlencoded) instead of a GET.
    AnswerFetch(QNetworkAccessManager& network, const QUrl& url, const QByteArray& form,
                std::function<void(const FetchResult&)> done);
    ~AnswerFetch() override;

private:
    AnswerFetch(QNetworkReply* reply, std::function<void(const FetchResult&)> done, std::chrono::milliseconds timeout,
                QObject* parent);
    void giveUp();
    void finish();
    FetchResult result() const;

    QPointer<QNetworkReply> m_reply;  // gone with its network manager, should that go first
    QTimer* m_timer;
    std::function<void(const FetchResult&)> m_done;
    bool m_timedOut = false;
};

// What went wrong with a result other than an answer, for the user: where
// names the exchange and the date asked, what what was asked for (行情, ...).
QString failureText(const FetchResult& result, const QString& where, const QString& what);

// The block page: a page whose words say the exchange refuses this address
// for security reasons, or a 307 without a Location. Any other page where
// JSON was asked for (maintenance, an error) is an answer that fails to read
// on its own, and does not stop what else is asked.
bool isBlockPage(int status, const QByteArray& location, const QByteArray& body);

}  // namespace exchange
