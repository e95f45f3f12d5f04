/*
 * Tests of AnswerFetch against a bare TCP server on the local host that reads each request head
 * and writes back one scripted response byte for byte, or stays silent. The fetched helper starts
 * a fetch, spins the event loop until its done callback gives a FetchResult, and checks the
 * callback came once. The cases cover sorting answers by status and body into Answer, HttpStatus
 * and Blocked, a refused connection, a body shorter than announced, a timeout and a fetch
 * destroyed mid-request. isBlockPage is checked on its own with status, Location and body.
 */
#include "tests/support/qstring_printer.h"

#include "exchange/answer_fetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace std::chrono_literals;
using Outcome = exchange::FetchResult::Outcome;

namespace exchange {

// Found by gtest through the Outcome's namespace; names are indexed by the enumerator's value, so
// their order must follow the enum's declaration.
void PrintTo(FetchResult::Outcome outcome, std::ostream* out)
{
    static const char* const names[] = {"Answer", "ConnectionFailed", "HttpStatus", "Blocked"};
    *out << names[static_cast<int>(outcome)];
}

}  // namespace exchange

namespace {

using exchange::AnswerFetch;
using exchange::FetchResult;

// A site that answers every request with one response written byte for byte,
// or keeps silent without one, and remembers what it was asked.
class ScriptedServer {
public:
    // Listens on a port the system picks; a failed listen ends the whole test run.
    explicit ScriptedServer(QByteArray response = {}) : m_response(std::move(response))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { acceptConnections(); });
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("scripted server: %s", qPrintable(m_server.errorString()));
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/answer").arg(m_server.serverPort())); }
    const QList<QByteArray>& requestHeads() const { return m_heads; }
    int disconnections() const { return m_disconnections; }

private:
    void acceptConnections()
    {
        // Takes every pending connection, as several can arrive before one newConnection is
        // handled.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // The socket is the context object, so the handlers go away with the socket.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answerOnceComplete(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                ++m_disconnections;
                socket->deleteLater();
            });
        }
    }

    void answerOnceComplete(QTcpSocket* socket)
    {
        // peek leaves the bytes buffered, so later readyRead calls see the whole head once its
        // blank line arrives.
        if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
            return;
        m_heads.append(socket->readAll());
        // With no scripted response the connection is held open and nothing is written, which is
        // how the silent server works.
        if (m_response.isEmpty())
            return;
        socket->write(m_response);
        // Closing after the write marks the end of the response along with the Connection: close
        // header.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_response;
    QList<QByteArray> m_heads;
    int m_disconnections = 0;
};

QByteArray response(const QByteArray& statusLine, const QByteArray& headers, const QByteArray& body)
{
    // Content-Length is the body's full size, so chopping bytes off the end leaves an answer
    // shorter than it announces.
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

const QByteArray quoteJson = R"({"stat":"OK","date":"20240105","data":[["2330","台積電","593.00"]]})";
const QByteArray blockPage =
    "<html><head><title>The page cannot be accessed</title></head><body>"
    "FOR SECURITY REASONS, THIS PAGE CAN NOT BE ACCESSED!</body></html>";

// Fetches url and waits for done; checks done came exactly once.
FetchResult fetched(const QUrl& url, std::chrono::milliseconds timeout = AnswerFetch::defaultTimeout)
{
    QNetworkAccessManager network;
    std::optional<FetchResult> result;
    int calls = 0;
    AnswerFetch fetch(network, url, [&](const FetchResult& answer) {
        result = answer;
        ++calls;
    }, timeout);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); })) << "no answer from " << url.toString().toStdString();
    // One more turn of the event loop, so a second done call would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    // A default result when no answer came, after the wait has already failed.
    return result.value_or(FetchResult{});
}

TEST(AnswerFetch, AJsonAnswerArrivesWholeAndTheProgramNamesItself)
{
    ScriptedServer server(response("200 OK", "Content-Type: application/json; charset=utf-8\r\n", quoteJson));
    const FetchResult result = fetched(server.url());
    EXPECT_EQ(result.outcome, Outcome::Answer);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body.toStdString(), quoteJson.toStdString());
    ASSERT_EQ(server.requestHeads().size(), 1);
    EXPECT_TRUE(server.requestHeads().front().contains("\r\nUser-Agent: Project1/1.0 (Taiwan daily quote collector)\r\n"))
        << server.requestHeads().front().toStdString();
}

TEST(AnswerFetch, TheStatusDecidesBetweenAnswerErrorAndBlock)
{
    // A 307 with no Location counts as a block, while one with a Location is an HTTP status and is
    // not followed: the server still sees one request.
    const struct {
        const char* what;
        QByteArray response;
        Outcome outcome;
        int status;
    } cases[] = {
        {"not found", response("404 Not Found", "Content-Type: text/html\r\n", "<html>Not Found</html>"),
         Outcome::HttpStatus, 404},
        {"server error", response("500 Internal Server Error", "Content-Type: application/json\r\n", "{}"),
         Outcome::HttpStatus, 500},
        {"block page", response("200 OK", "Content-Type: text/html; charset=utf-8\r\n", blockPage), Outcome::Blocked,
         200},
        {"block page as JSON", response("200 OK", "Content-Type: application/json\r\n", blockPage), Outcome::Blocked,
         200},
        {"307 without Location", response("307 Temporary Redirect", "", ""), Outcome::Blocked, 307},
        {"307 elsewhere, not followed", response("307 Temporary Redirect", "Location: /elsewhere\r\n", ""),
         Outcome::HttpStatus, 307},
    };
    for (const auto& c : cases) {
        ScriptedServer server(c.response);
        const FetchResult result = fetched(server.url());
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(server.requestHeads().size(), 1) << c.what;
    }
}

TEST(AnswerFetch, ARefusedConnectionFailsWithQtsReason)
{
    QTcpServer closed;
    // Listening and then closing gives a local port with nothing behind it, so connecting is
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/answer").arg(closed.serverPort()));
    closed.close();

    const FetchResult result = fetched(url);
    EXPECT_EQ(result.outcome, Outcome::ConnectionFailed);
    EXPECT_EQ(result.error, QStringLiteral("Connection refused"));
}

TEST(AnswerFetch, AnAnswerCutShortIsAFailedConnectionNotAnAnswer)
{
    QByteArray cut = response("200 OK", "Content-Type: application/json\r\n", quoteJson);
    // The last 10 body bytes never arrive, yet the server closes the connection.
    cut.chop(10);
    ScriptedServer server(cut);
    const FetchResult result = fetched(server.url());
    EXPECT_EQ(result.outcome, Outcome::ConnectionFailed);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(AnswerFetch, ASilentExchangeTimesOutWithAnExplanation)
{
    ScriptedServer silent;
    // 50ms becomes the 0.05 seconds named in the message.
    const FetchResult result = fetched(silent.url(), 50ms);
    EXPECT_EQ(result.outcome, Outcome::ConnectionFailed);
    EXPECT_EQ(result.error, QStringLiteral("連線逾時（0.05 秒內沒有回應）"));
}

TEST(AnswerFetch, DestroyedBeforeTheAnswerItHangsUpAndNeverCallsDone)
{
    ScriptedServer silent;
    QNetworkAccessManager network;
    bool called = false;
    auto fetch = std::make_unique<AnswerFetch>(network, silent.url(), [&](const FetchResult&) { called = true; });
    // Waits until the server holds the request, so the fetch is destroyed while waiting for its
    // answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.requestHeads().isEmpty(); }));

    fetch.reset();
    // Destroying the fetch closes its connection, which the server counts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.disconnections() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(IsBlockPage, RecognisesTheExchangesBlockByItsWordsAndNothingElse)
{
    const QByteArray maintenance = "<!DOCTYPE html><html><body>系統維護中，請稍後再試</body></html>";
    const struct {
        int status;
        const char* location;
        QByteArray body;
        bool blocked;
    } cases[] = {
        {200, "", quoteJson, false},
        {200, "", "", false},
        {200, "", maintenance, false},
        {200, "", blockPage, true},
        {200, "", "<html><body>因為安全性考量，您的連線已被拒絕</body></html>", true},
        {200, "", "{\"note\":\"FOR SECURITY REASONS, THIS PAGE CAN NOT BE ACCESSED\"}", true},
        {307, "", "", true},
        {307, "https://www.twse.com.tw/", "<html></html>", false},
        {404, "", blockPage, false},
        {500, "", "FOR SECURITY REASONS", false},
        {302, "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::isBlockPage(c.status, c.location, c.body), c.blocked) << c.status << " " << c.body.toStdString();
}

}  // namespace
