/*
 * Collects chips answer by answer. next() walks the dates and askingOrder with two cursors, m_date
 * and m_source. It skips answers the memory holds and over-the-counter ones the stock exchange
 * already covered, and it returns whenever it starts a fetch. The fetch callback queues the result
 * back onto the object; take() parses it, keep() appends the rows in scope and remembers the
 * answer, and then the source cursor advances and next() resumes. A failure is logged and passed
 * over, while a block or a failed write stops the run. endDate logs each date's line from
 * m_dateKept.
 */
#include "collect/chips_run.h"

#include "bridge/text.h"
#include "exchange/answer_dates.h"
#include "exchange/spaced_fetch.h"
#include "tables/day_file.h"

namespace collect {
namespace {

using exchange::ChipsKind;
using exchange::ChipsSource;
using exchange::Market;

// A kind's stock exchange answer first: over the counter, the list's codes
// it gave need no asking.
constexpr ChipsSource askingOrder[] = {
    ChipsSource::TwseInstitutional, ChipsSource::TpexInstitutional, ChipsSource::TwseMargin,
    ChipsSource::TpexMargin,        ChipsSource::TwseValuation,     ChipsSource::TpexValuation,
};

QString kindLabel(ChipsKind kind)
{
    switch (kind) {
    case ChipsKind::Institutional:
        return QStringLiteral("三大法人");
    case ChipsKind::Margin:
        return QStringLiteral("融資融券");
    case ChipsKind::Valuation:
        return QStringLiteral("本益比");
    }
    // This is reached only for a value outside the three enumerators.
    return {};
}

}  // namespace

std::chrono::sys_days taiwanToday()
{
    // Adding eight hours before flooring gives the UTC+8 day; for example, 17:00 UTC becomes 01:00
    // and so counts as the next day.
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now() + std::chrono::hours(8));
}

ChipsRun::ChipsRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, Request request)
    : m_network(network), m_limiter(limiter), m_request(std::move(request)),
      m_scope(m_request.codes ? ChipsAsked::Scope::List : ChipsAsked::Scope::WholeMarket)
{
}

ChipsRun::~ChipsRun() = default;

void ChipsRun::start()
{
    begin();
    // The memory is read before the first step, so a rerun skips every remembered answer.
    m_asked = ChipsAsked::read(m_request.folder);
    next();
}

void ChipsRun::cancel(const QString& reason)
{
    // Dropping the fetch first makes a result already queued find m_fetch empty and return.
    m_fetch.reset();
    stop(reason);
}

void ChipsRun::next()
{
    // The cursors persist between calls, so re-entering after an answer resumes at the same date
    // and source; m_source restarts at 0 for each new date.
    for (; m_date < m_request.dates.size(); ++m_date, m_source = 0) {
        for (; m_source < std::size(askingOrder); ++m_source) {
            const ChipsSource source = askingOrder[m_source];
            // Each kind starts with its stock exchange source in askingOrder, so clearing here
            // keeps one kind's found codes from covering the next kind.
            if (exchange::marketOf(source) == Market::Twse)
                m_found.clear();
            if (m_asked.holds(m_request.dates[m_date], source, m_scope))
                continue;
            if (!coveredByTwse(source))
                return ask(source);
            // A covered over-the-counter answer is remembered with 0 rows without being asked.
            if (!rememberAsked(source, 0))
                return;
        }
        endDate();
    }
    // An empty reason completes the run when no failure was added.
    stop({});
}

bool ChipsRun::coveredByTwse(ChipsSource source) const
{
    // For a list of 3 codes, if the stock exchange gave all 3, the over-the-counter answer is
    // skipped; if it gave 2, it is asked. A whole-market run never skips it.
    return m_request.codes && exchange::marketOf(source) == Market::Tpex && m_found.size() == m_request.codes->size();
}

bool ChipsRun::rememberAsked(ChipsSource source, std::size_t rows)
{
    try {
        m_asked.remember(m_request.folder, m_request.dates[m_date], source, m_scope, rows);
        return true;
    } catch (const std::exception& error) {
        stopForWrite(error);
        return false;
    }
}

void ChipsRun::stopForWrite(const std::exception& error)
{
    const QString message = "存檔失敗：" + bridge::screenText(error.what());
    emit logged(dateText() + " " + message);
    stop(message);
}

void ChipsRun::ask(ChipsSource source)
{
    const Market market = exchange::marketOf(source);
    exchange::SpacedFetch::Request request{
        exchange::chipsAnswerUrl(m_request.sites, source, m_request.dates[m_date]), std::nullopt,
        exchange::exchangeName(market),
        QStringLiteral("正在向%1要求 %2 的%3...")
            .arg(exchange::exchangeName(market), dateText(), kindLabel(exchange::kindOf(source)))};
    m_fetch = std::make_unique<exchange::SpacedFetch>(
        m_network, m_limiter, std::move(request), [this](const QString& status) { emit statusChanged(status); },
        [this, source](const exchange::FetchResult& result) {
            // The fetch is done with once its answer is in; it goes on the next turn of the loop.
            QMetaObject::invokeMethod(this, [this, source, result] {
                // The exchange clears m_fetch and tests it in one step; cancel() leaves it empty.
                if (!std::exchange(m_fetch, nullptr))
                    return;  // cancelled meanwhile
                if (result.outcome == exchange::FetchResult::Outcome::Answer)
                    return take(source, result.body);
                const QString message = exchange::failureText(result, where(source), kindLabel(exchange::kindOf(source)));
                // A block stops the whole run; any other failed outcome gives up only this answer.
                if (result.outcome == exchange::FetchResult::Outcome::Blocked) {
                    emit logged(dateText() + " " + message);
                    return stop(message);
                }
                fail(message);
            }, Qt::QueuedConnection);
        });
}

void ChipsRun::take(ChipsSource source, const QByteArray& body)
{
    exchange::ChipsAnswer answer;
    try {
        // A body that does not parse is a failure and the run goes on, while a write error in
        // keep() stops it.
        answer = exchange::readChipsAnswer(source, std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    } catch (const exchange::AnswerError& error) {
        return fail(QStringLiteral("%1的回應不是預期的%2資料：%3。")
                        .arg(where(source), kindLabel(exchange::kindOf(source)), QString::fromUtf8(error.what())));
    }
    try {
        keep(source, answer);
    } catch (const std::exception& error) {
        return stopForWrite(error);
    }
    // The source cursor advances only once the answer has been kept.
    ++m_source;
    next();
}

// The rows in scope go to the kind's file before the answer is remembered:
// a kill between the two asks again, and a reader takes a date's last line.
void ChipsRun::keep(ChipsSource source, const exchange::ChipsAnswer& answer)
{
    const ChipsKind kind = exchange::kindOf(source);
    const std::chrono::sys_days date = m_request.dates[m_date];
    std::vector<exchange::ChipsRow> kept;
    for (const exchange::ChipsRow& row : answer.rows) {
        // m_found gathers only rows the run collects, which is what coveredByTwse compares with
        // the list's size.
        if (exchange::isCollected(exchange::marketOf(source), row.code, m_request.codes)) {
            kept.push_back(row);
            m_found.insert(row.code);
        }
    }
    if (!kept.empty()) {
        const tables::DayAppend append = tables::appendDayLines(chipsFile(m_request.folder, kind), chipsHeader(kind),
                                                                chipsLines(date, kept));
        if (append.notice)
            emit logged(bridge::screenText(*append.notice));
        // When a file was begun anew, its kind is forgotten, or earlier dates whose lines are gone
        // would be skipped.
        if (append.startedAgain)
            m_asked.forget(m_request.folder, kind);
    }
    for (const std::string& problem : answer.problems)
        tellFailure(where(source) + "：" + QString::fromStdString(problem));
    // "No data" for today is not remembered, so a later run asks again once the exchanges have
    // published.
    if (answer.hasData || date < m_request.today)
        m_asked.remember(m_request.folder, date, source, m_scope, kept.size());
    // The entry exists even without data, so endDate names the kind as having no data. If one
    // source had 2 rows and the other no data, it reads 2.
    std::optional<std::size_t>& dateKept = m_dateKept[kind];
    if (answer.hasData)
        dateKept = dateKept.value_or(0) + kept.size();
}

void ChipsRun::fail(const QString& message)
{
    tellFailure(message);
    ++m_source;
    next();
}

void ChipsRun::tellFailure(const QString& line)
{
    emit logged(line);
    addFailure(line);
}

// "證交所（/rwd/zh/fund/T86，2023/1/30）": the answer as the messages name it.
QString ChipsRun::where(ChipsSource source) const
{
    // The URL is built with empty sites because only its path is shown.
    const QUrl url = exchange::chipsAnswerUrl({}, source, m_request.dates[m_date]);
    return exchange::exchangeName(exchange::marketOf(source)) + QStringLiteral("（%1，%2）").arg(url.path(), dateText());
}

// "2023/1/30 籌碼：三大法人 2 筆、融資融券 無資料、本益比 2 筆".
void ChipsRun::endDate()
{
    QStringList parts;
    for (const auto& [kind, kept] : m_dateKept)
        parts.push_back(kindLabel(kind) + (kept ? QStringLiteral(" %1 筆").arg(*kept) : QStringLiteral(" 無資料")));
    // An empty map, where every answer was already remembered, logs the date as skipped.
    emit logged(dateText() + " 籌碼" + (parts.isEmpty() ? QStringLiteral(" 略過 (已有)") : "：" + parts.join("、")));
    m_dateKept.clear();
}

QString ChipsRun::dateText() const
{
    // Once next() has walked past the last date, m_date equals dates.size(); the min keeps the
    // index on the last date.
    return QString::fromStdString(exchange::shortDate(m_request.dates[std::min(m_date, m_request.dates.size() - 1)]));
}

}  // namespace collect
