#pragma once

#include "exchange/request_limiter.h"
#include "exchange/spaced_fetch.h"
#include "watch/directory.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace collect {

// Asks the exchange's two ISIN lists (listed, then over the counter), one
// after the other through the limiter, and keeps their securities in the
// directory: kinds and industries, and codes no day answer named yet. A
// list that fails fails alone, named at the end.
// finished comes once; destroying the refresh before drops its request.
class DirectoryRefresh : public QObject {
    Q_OBJECT

public:
    DirectoryRefresh(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, QUrl isinSite,
                     watch::DirectoryFile directory);
    ~DirectoryRefresh() override;

    void start();

signals:
    void statusChanged(const QString& status);
    void finished(bool completed, const QString& message);

private:
    void ask(std::size_t list);
    void take(std::size_t list, const exchange::FetchResult& result);
    void keep();

    QNetworkAccessManager& m_network;
    exchange::RequestLimiter& m_limiter;
    QUrl m_site;
    watch::DirectoryFile m_directory;
    std::unique_ptr<exchange::SpacedFetch> m_fetch;
    std::vector<watch::SeenSecurity> m_listed;
    QStringList m_counts;  // of each list that read, as the end tells them
    QStringList m_failures;
};

}  // namespace collect
