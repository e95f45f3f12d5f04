#include "collect/directory_refresh.h"

#include "exchange/isin_page.h"
#include "tables/cp950.h"

#include <QUrlQuery>

#include <array>

namespace collect {
namespace {

struct IsinList {
    const char* mode;    // strMode of the page
    const char* market;  // UTF-8
};

constexpr std::array<IsinList, 2> isinLists = {{{"2", "上市"}, {"4", "上櫃"}}};

QUrl listUrl(QUrl site, const IsinList& list)
{
    site.setPath("/isin/C_public.jsp");
    site.setQuery(QUrlQuery({{"strMode", list.mode}}));
    return site;
}

}  // namespace

DirectoryRefresh::DirectoryRefresh(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, QUrl isinSite,
                                   watch::DirectoryFile directory)
    : m_network(network), m_limiter(limiter), m_site(std::move(isinSite)), m_directory(std::move(directory))
{
}

DirectoryRefresh::~DirectoryRefresh() = default;

void DirectoryRefresh::start()
{
    ask(0);
}

void DirectoryRefresh::ask(std::size_t list)
{
    const QString market = QString::fromUtf8(isinLists[list].market);
    exchange::SpacedFetch::Request request{listUrl(m_site, isinLists[list]), std::nullopt, "證交所",
                                           QStringLiteral("正在取得%1證券清單...").arg(market)};
    m_fetch = std::make_unique<exchange::SpacedFetch>(
        m_network, m_limiter, std::move(request), [this](const QString& status) { emit statusChanged(status); },
        // The fetch is done with once its answer is in; it goes on the next turn of the loop.
        [this, list](const exchange::FetchResult& result) {
            QMetaObject::invokeMethod(this, [this, list, result] { take(list, result); }, Qt::QueuedConnection);
        });
}

void DirectoryRefresh::take(std::size_t list, const exchange::FetchResult& result)
{
    m_fetch.reset();
    const QString where = QStringLiteral("證交所（%1證券清單）").arg(QString::fromUtf8(isinLists[list].market));
    if (result.outcome != exchange::FetchResult::Outcome::Answer)
        return emit finished(false, exchange::failureText(result, where, "清單"));
    const std::string body(result.body.constData(), static_cast<std::size_t>(result.body.size()));
    const std::vector<exchange::IsinSecurity> securities = exchange::readIsinPage(body);
    if (securities.empty())
        return emit finished(false, where + "的回應不是預期的網頁，目錄未更新。");
    const std::string market = tables::toCp950(isinLists[list].market);
    for (const exchange::IsinSecurity& security : securities)
        m_listed.push_back({security.code, security.name, market, security.kind, security.industry});
    m_counts.push_back(static_cast<int>(securities.size()));
    if (list + 1 < isinLists.size())
        return ask(list + 1);
    keep();
}

// One write for both lists, once both read whole.
void DirectoryRefresh::keep()
{
    std::optional<std::string> notice;
    try {
        notice = m_directory.keepListing(m_listed);
    } catch (const std::exception& error) {
        return emit finished(false, "證券目錄未更新：" + QString::fromStdString(tables::fromCp950(error.what())));
    }
    const QString kept = QStringLiteral("證券目錄已更新：上市 %1 筆、上櫃 %2 筆").arg(m_counts[0]).arg(m_counts[1]);
    emit finished(true, notice ? kept + "\n" + QString::fromStdString(tables::fromCp950(*notice)) : kept);
}

}  // namespace collect
