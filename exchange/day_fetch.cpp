/*
 * Collects one date's quotes by asking TWSE first and, when needed, TPEx, holding one SpacedFetch
 * at a time in m_fetch. Each answer goes through take, which appends its text, checks its date and
 * hands its table to keepListedRows. m_found is shared by both answers, so a code TWSE already
 * gave is not taken again from TPEx. Every path ends in finish, directly or through fail, and
 * finish moves m_quotes into the done callback. The free functions build the answer addresses and
 * decide which codes count as collected.
 */
#include "exchange/day_fetch.h"

#include "exchange/answer_dates.h"
#include "exchange/spaced_fetch.h"
#include "tables/cp950.h"
#include "tables/trade_tables.h"

#include <QUrlQuery>

#include <algorithm>

namespace exchange {
namespace {

// Returns a copy of url whose scheme, host and port are kept and whose path and query are
// replaced; given an empty url, only the path and query are left.
QUrl withPathAndQuery(QUrl url, const QString& path, const QString& query)
{
    url.setPath(path);
    url.setQuery(query);
    return url;
}

}  // namespace

QString exchangeName(Market market)
{
    // Any market other than Twse gets TPEx's name.
    return market == Market::Twse ? QStringLiteral("證交所") : QStringLiteral("櫃買中心");
}

std::set<std::string> listedCodesOf(const tables::Table& stocks)
{
    // Texts are converted from CP950 to UTF-8 so they compare with the codes in the answers; the
    // set keeps a code once even if the stock table repeats it.
    std::set<std::string> codes;
    for (int row = 0; row < stocks.recordCount(); ++row)
        codes.insert(tables::fromCp950(stocks.text(row, tables::StockField::StockId)));
    return codes;
}

QUrl twseAnswerUrl(const QUrl& site, std::chrono::sys_days date)
{
    return withPathAndQuery(site, QStringLiteral("/rwd/zh/afterTrading/MI_INDEX"),
                            QString::fromStdString("date=" + dateDigits(date) + "&type=ALLBUT0999&response=json"));
}

QUrl tpexAnswerUrl(const QUrl& site, std::chrono::sys_days date)
{
    return withPathAndQuery(site, QStringLiteral("/www/zh-tw/afterTrading/dailyQuotes"),
                            QString::fromStdString("date=" + dateDigits(date, "/") + "&response=json"));
}

QUrl chipsAnswerUrl(const ExchangeSites& sites, ChipsSource source, std::chrono::sys_days date)
{
    const ChipsAddress address = addressOf(source);
    const bool twse = marketOf(source) == Market::Twse;
    // The source's own query is put before "date=" as it stands; TWSE takes the date's digits
    // unseparated, TPEx joined with '/'.
    const std::string query = std::string(address.query) + "date=" + dateDigits(date, twse ? "" : "/") + "&response=json";
    return withPathAndQuery(twse ? sites.twse : sites.tpex, QString::fromStdString(std::string(address.path)),
                            QString::fromStdString(query));
}

DayFetch::DayFetch(QNetworkAccessManager& network, RequestLimiter& limiter, Request request,
                   std::function<void(const QString&)> status, std::function<void(DayQuotes)> done)
    : m_network(network), m_limiter(limiter), m_request(std::move(request)), m_status(std::move(status)),
      m_done(std::move(done))
{
    // The request starts in the constructor, always with TWSE, whose answer decides whether the
    // day had trading at all.
    ask(Market::Twse);
}

DayFetch::~DayFetch() = default;

void DayFetch::ask(Market market)
{
    const QUrl site = market == Market::Twse ? m_request.sites.twse : m_request.sites.tpex;
    const QUrl url = market == Market::Twse ? twseAnswerUrl(site, m_request.date) : tpexAnswerUrl(site, m_request.date);
    SpacedFetch::Request request{url, std::nullopt, exchangeName(market),
                                 QStringLiteral("正在向%1要求 %2 的行情...").arg(exchangeName(market), m_request.dateText)};
    // Each ask replaces m_fetch. Its callback routes an answer to take and any other outcome to
    // fail, keeping Blocked apart from the other failures.
    m_fetch = std::make_unique<SpacedFetch>(m_network, m_limiter, std::move(request), m_status,
                                            [this, market](const FetchResult& result) {
                                                if (result.outcome == FetchResult::Outcome::Answer)
                                                    return take(market, result.body);
                                                fail(failureText(result, where(market), QStringLiteral("行情")),
                                                     result.outcome == FetchResult::Outcome::Blocked
                                                         ? DayQuotes::Outcome::Blocked
                                                         : DayQuotes::Outcome::Failed);
                                            });
}

void DayFetch::take(Market market, const QByteArray& body)
{
    // A blank line separates the answers, so answerText holds TWSE's text and then TPEx's.
    if (!m_quotes.answerText.isEmpty())
        m_quotes.answerText += u"\n\n";
    m_quotes.answerText += QString::fromUtf8(body);
    DayAnswer answer;
    try {
        answer = readDayAnswer(market, std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        // An answer for another day fails the whole date rather than being stored under the
        // requested one.
        if (answer.hasQuotes && answer.date != dateDigits(m_request.date))
            return fail(QStringLiteral("%1回應的是 %2 的行情，不是要求的日期。")
                            .arg(where(market), QString::fromStdString(answer.date)));
        if (answer.hasQuotes)
            keepListedRows(market, std::move(answer.table));
    } catch (const AnswerError& error) {
        return fail(QStringLiteral("%1的回應不是預期的行情資料：%2。").arg(where(market), QString::fromUtf8(error.what())));
    }
    // Without the stock exchange's quotes the day had no trading; TPEx is asked only to complete them.
    if (!answer.hasQuotes && market == Market::Twse)
        return finish(DayQuotes::Outcome::NoQuotes,
                      QStringLiteral("%1沒有 %2 的行情資料").arg(exchangeName(market), m_request.dateText));
    // An empty list asks both markets all the same: the directory of a new
    // folder then knows the over-the-counter codes it can be given.
    if (market == Market::Twse && (!m_request.listedCodes || m_request.listedCodes->empty() ||
                                   m_found.size() < m_request.listedCodes->size()))
        return ask(Market::Tpex);
    // Reached after TPEx's answer too, even one without quotes, which still ends in Quotes with
    // TWSE's rows.
    finish(DayQuotes::Outcome::Quotes);
}

// Converts the rows of listed codes not found yet. A row that does not
// convert is left out and named: the exchange would answer it the same way
// again, and the other codes of the day are good. Throws AnswerError for a
// table without the columns the records need.
void DayFetch::keepListedRows(Market market, QuoteTable table)
{
    // The shown table keeps every row of the answer; imported gets one flag per row, in row order.
    ShownTable shown{market, std::move(table), {}};
    // Building the converter throws AnswerError for a table lacking needed columns; take catches
    // it and fails the date.
    const RecordConverter converter(market, shown.table);
    for (std::size_t row = 0; row < shown.table.rows.size(); ++row) {
        const std::string code(converter.code(row));
        // insert gives false for a code already found in this answer or TWSE's, so only its first
        // row is kept. A code whose record then fails stays in m_found.
        bool listed = isCollected(market, code, m_request.listedCodes) && m_found.insert(code).second;
        if (listed) {
            try {
                m_quotes.records.push_back(converter.record(row));
            } catch (const AnswerError& error) {
                m_quotes.problems.push_back(
                    QStringLiteral("%1第 %2 列：%3。").arg(where(market)).arg(row + 1).arg(QString::fromUtf8(error.what())));
                listed = false;
            }
        }
        shown.imported.push_back(listed);
    }
    m_quotes.tables.push_back(std::move(shown));
}

bool isCollected(Market market, const std::string& code, const std::optional<std::set<std::string>>& listedCodes)
{
    if (listedCodes)
        return listedCodes->contains(code);
    // Example: on TPEx "726631" (six characters, starting with 7) is left out while a
    // four-character code is kept; on TWSE every code is collected.
    return market == Market::Twse || !(code.size() == 6 && code.front() == '7');
}

// An exchange, the answer's path and the date asked of it, as every message names them.
QString DayFetch::where(Market market) const
{
    // An empty site gives a URL of only path and query, enough to name the path in the message.
    const QUrl url = market == Market::Twse ? twseAnswerUrl({}, m_request.date) : tpexAnswerUrl({}, m_request.date);
    return exchangeName(market) + QStringLiteral("（%1，%2）").arg(url.path(), m_request.dateText);
}

void DayFetch::fail(const QString& message, DayQuotes::Outcome outcome)
{
    // Records and problems go, but tables and answerText stay, so the user can still see what
    // arrived.
    m_quotes.records.clear();
    m_quotes.problems.clear();
    // Nothing of the date is added, so no row of an answer shows as imported.
    for (ShownTable& shown : m_quotes.tables)
        shown.imported.assign(shown.imported.size(), false);
    finish(outcome, message);
}

void DayFetch::finish(DayQuotes::Outcome outcome, const QString& message)
{
    m_quotes.outcome = outcome;
    m_quotes.message = message;
    // m_quotes is moved out, so nothing may read it after done is called.
    m_done(std::move(m_quotes));
}

}  // namespace exchange
