#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

// A web site on 127.0.0.1 for tests: answers each request with the body
// served at its path, or at its path without the query (or 404), and closes
// the connection; a POST's form is not read. It runs on the test's own
// event loop, so it answers while the test waits for the browser.
class LocalHttpServer {
public:
    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { acceptConnections(); });
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("local HTTP server: %s", qPrintable(m_server.errorString()));
    }

    // http://127.0.0.1:port, the base address of the site.
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    QUrl url(const QString& path) const { return baseUrl().resolved(QUrl(path)); }

    void serve(const QString& path, const QByteArray& body,
               const QByteArray& contentType = QByteArrayLiteral("text/html; charset=big5"))
    {
        m_pages.insert(path, {body, contentType});
    }

    // From now on path answers 404 Not Found.
    void remove(const QString& path) { m_pages.remove(path); }

    // How often path has been asked for, served or not.
    int requestCount(const QString& path) const { return m_requests.value(path); }

    // Calls look whenever path is asked for, before it is answered: a test's
    // look at the program while it waits for the site. nullptr stops it.
    void whenRequested(const QString& path, std::function<void()> look) { m_looks.insert(path, std::move(look)); }

private:
    struct Page {
        QByteArray body;
        QByteArray contentType;
    };

    void acceptConnections()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answerOnceComplete(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // The request line is read once the whole head has arrived; bodies are
    // not expected.
    void answerOnceComplete(QTcpSocket* socket)
    {
        if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = socket->readAll().split('\n').front().trimmed().split(' ');
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        ++m_requests[path];
        if (const auto look = m_looks.value(path))
            look();
        auto page = m_pages.find(path);
        if (page == m_pages.end())
            page = m_pages.find(path.section('?', 0, 0));  // a page served without a query answers any
        if (page != m_pages.end())
            answer(socket, "200 OK", page->contentType, page->body);
        else
            answer(socket, "404 Not Found", "text/html", "<html><body><h1>Not Found</h1></body></html>");
    }

    static void answer(QTcpSocket* socket, const QByteArray& status, const QByteArray& contentType,
                       const QByteArray& body)
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                      body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QHash<QString, int> m_requests;
    QHash<QString, std::function<void()>> m_looks;
};
