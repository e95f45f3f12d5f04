/*
 * Fetches the two ISIN listing pages one after the other through the limiter and queues each
 * result back onto the object. The securities read and a count per list build up in m_listed and
 * m_counts, and failures in m_failures. Only keep() writes the directory, once, with one
 * keepListing call for both lists and one finished signal.
 */
#include "collect/directory_refresh.h"

#include "collect/run_end.h"

#include "exchange/isin_page.h"

#include "bridge/text.h"
#include "tables/cp950.h"

#include <QUrlQuery>

#include <array>

namespace collect {
namespace {

struct IsinList {
    const char* mode;    // strMode of the page
    const char* market;  // UTF-8
};

// The array's order is the asking order, since take() moves on to list + 1.
constexpr std::array<IsinList, 2> isinLists = {{{"2", "上市"}, {"4", "上櫃"}}};

// Only the path and query are replaced. Called with an empty site, as take() does, it yields just
// those two for messages.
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
            // The result is copied into the queued call, so take() can drop the fetch and still
            // read it.
            QMetaObject::invokeMethod(this, [this, list, result] { take(list, result); }, Qt::QueuedConnection);
        });
}

// A list that fails fails alone: the other is still asked, and what read is
// kept. Only the exchange's refusal stops the asking.
void DirectoryRefresh::take(std::size_t list, const exchange::FetchResult& result)
{
    m_fetch.reset();
    const QString market = QString::fromUtf8(isinLists[list].market);
    const QString where = QStringLiteral("證交所（%1，%2證券清單）").arg(listUrl({}, isinLists[list]).toString(), market);
    std::vector<exchange::IsinSecurity> securities;
    if (result.outcome != exchange::FetchResult::Outcome::Answer) {
        m_failures.push_back(exchange::failureText(result, where, "清單"));
    } else {
        securities = exchange::readIsinPage(std::string_view(result.body.constData(), static_cast<std::size_t>(result.body.size())));
        // A page that parses to nothing is a failure, but the other list is still asked.
        if (securities.empty())
            m_failures.push_back(where + "的回應不是預期的網頁。");
    }
    const std::string marketText = tables::toCp950(isinLists[list].market);
    for (const exchange::IsinSecurity& security : securities)
        m_listed.push_back({security.code, security.name, marketText, security.kind, security.industry});
    if (!securities.empty())
        m_counts.push_back(QStringLiteral("%1 %2 筆").arg(market).arg(securities.size()));
    // A block on the first list skips the second; keep() then writes only if something was read.
    if (list + 1 < isinLists.size() && result.outcome != exchange::FetchResult::Outcome::Blocked)
        return ask(list + 1);
    keep();
}

// One write for what both lists gave.
void DirectoryRefresh::keep()
{
    // If no list gave securities, the directory is not written and the run ends not completed.
    if (m_counts.isEmpty())
        return emit finished(false, runEndText(QStringLiteral("證券目錄未更新。"), m_failures));
    std::optional<std::string> notice;
    try {
        notice = m_directory.keepListing(m_listed);
    } catch (const std::exception& error) {
        return emit finished(false, runEndText("證券目錄未更新：" + bridge::screenText(error.what()), m_failures));
    }
    QStringList lines{"證券目錄已更新：" + m_counts.join(u'、')};
    if (notice)
        lines.push_back(bridge::screenText(*notice));
    if (!m_failures.isEmpty())
        lines.push_back(runEndText({}, m_failures));
    // The run counts as completed only when both lists read without failure.
    emit finished(m_failures.isEmpty(), lines.join(u'\n'));
}

}  // namespace collect
