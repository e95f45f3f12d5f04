/*
 * Collects a range of dates. A RangePlan decides each step, and RangeRun carries it out: it
 * fetches a date, imports the answer into the trade store and reports the result back to the plan.
 * step is the loop. Each answer comes back through a queued call to take, which calls step again,
 * and waits go through a single-shot timer. When the plan finishes, the run hands on to a ChipsRun
 * if chips were asked, then to an EventRun. stop is guarded by m_running, so finished is emitted
 * at most once, with the failures of the plan and of both follow-on runs.
 */
#include "collect/range_run.h"

#include "collect/day_import.h"
#include "collect/run_end.h"

#include "bridge/text.h"

#include "tables/cp950.h"
#include "tables/date_text.h"
#include "tables/number_text.h"
#include "tables/trade_tables.h"

#include <QTimer>

namespace collect {

// The plan is given isCollected, which reads m_tables and m_range. Both are declared before
// m_plan, so they are set by the time the plan can call it.
RangeRun::RangeRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, exchange::ExchangeSites sites,
                   Tables tables, const tables::RegionalSettings& settings, Range range,
                   quotes::ImportProgress& progress)
    : m_network(network), m_limiter(limiter), m_sites(std::move(sites)), m_tables(tables), m_settings(settings),
      m_range(range), m_progress(progress),
      m_plan(range.from, range.to, range.skipCollected, [this](range::Day day) { return isCollected(day); })
{
}

RangeRun::~RangeRun() = default;

void RangeRun::start()
{
    m_running = true;
    // m_started is the moment timeLeft measures the pace from, on the limiter's clock.
    m_started = m_limiter.clock().now();
    try {
        // If Trade cannot be read, the plan is cancelled with the reason, so the first step meets
        // a cancelled plan instead of fetching.
        m_tables.trades.catchUp();
    } catch (const std::exception& error) {
        m_plan.cancel(tables::toCp950("無法讀取 Trade：") + error.what());
    }
    step();
}

void RangeRun::cancel(const QString& reason)
{
    // Once the dates are done, a cancel goes to the follow-on run that is active. That run's
    // finished handler then leads to stop.
    if (m_events)
        return m_events->cancel(reason);
    if (m_chips)
        return m_chips->cancel(reason);
    // The plan is cancelled and the fetch dropped before stepping, so step meets the stop. Once
    // stop clears m_running, an answer already queued is ignored.
    m_plan.cancel(bridge::coreText(reason));
    m_fetch.reset();
    step();
}

void RangeRun::step()
{
    const range::RangePlan::Step next = m_plan.next();
    // The log lines the plan added while deciding are emitted before the step acts, which keeps
    // the log in order.
    emitNewLogLines();
    switch (next.kind) {
    case range::RangePlan::Step::Kind::Fetch:
        fetch(next.date);
        return;
    case range::RangePlan::Step::Kind::Wait:
        emit statusChanged(QStringLiteral("%1 秒後重試...").arg(next.wait.count()));
        // The timer is parented to this run, and the m_running check drops the retry if the run
        // stopped meanwhile.
        QTimer::singleShot(next.wait, this, [this] {
            if (m_running)
                step();
        });
        return;
    case range::RangePlan::Step::Kind::Finished:
        // Chips come first when asked, since the chips run moves on to collectEvents only when it
        // ended with no stop reason.
        m_range.chips ? collectChips() : collectEvents();
        return;
    case range::RangePlan::Step::Kind::Stopped:
        stop(bridge::screenText(next.message));
        return;
    }
}

// The trading dates of the range, as Trade now holds them.
void RangeRun::collectChips()
{
    // These guards make the call do nothing once the run has stopped or a chips run already
    // exists.
    if (!m_running || m_chips)
        return;
    // Only the dates Trade now holds records for are asked, and the chips go to the trade file's
    // folder.
    ChipsRun::Request request{m_sites, m_tables.trades.file().parent_path(), {}, std::nullopt, taiwanToday()};
    for (range::Day day = m_range.from; day <= m_range.to; day += std::chrono::days(1)) {
        if (m_tables.trades.recordsOn(day) > 0)
            request.dates.push_back(day);
    }
    // For the stock list only, chips are limited to its listed codes; for the whole market, codes
    // stay unset.
    if (!m_range.wholeMarket)
        request.codes = exchange::listedCodesOf(m_tables.stocks);
    m_chips = std::make_unique<ChipsRun>(m_network, m_limiter, std::move(request));
    connect(m_chips.get(), &ChipsRun::logged, this, &RangeRun::logged);
    connect(m_chips.get(), &ChipsRun::statusChanged, this, &RangeRun::statusChanged);
    // A chips run that stopped with a reason ends the range with that reason, and no events are
    // asked.
    connect(m_chips.get(), &ChipsRun::finished, this, [this] {
        if (m_chips->stopReason().isEmpty())
            return collectEvents();
        stop(m_chips->stopReason());
    });
    m_chips->start();
}

void RangeRun::collectEvents()
{
    if (!m_running || m_events)
        return;
    m_events = std::make_unique<EventRun>(m_network, m_limiter, m_sites, m_tables.eventFile, m_settings,
                                          eventSpansFor(m_range.from, m_range.to, m_tables.trades.trades()));
    connect(m_events.get(), &EventRun::logged, this, &RangeRun::logged);
    connect(m_events.get(), &EventRun::statusChanged, this, &RangeRun::statusChanged);
    connect(m_events.get(), &EventRun::finished, this, [this] { stop(m_events->stopReason()); });
    m_events->start();
}

void RangeRun::stop(const QString& reason)
{
    // std::exchange lets only the first call through. Later calls from a finishing follow-on run,
    // a timer or a cancel find m_running false.
    if (!std::exchange(m_running, false))
        return;
    const QStringList failed = failures();
    // completed needs both an empty reason and no failures, and the message is then empty.
    emit finished(reason.isEmpty() && failed.isEmpty(), runEndText(reason, failed));
}

QStringList RangeRun::failures() const
{
    QStringList failures;
    for (const range::LogLine& line : m_plan.failures())
        failures.push_back(bridge::screenText(dateText(line.date) + " " + line.text));
    // The failures of the chips and event runs count only once those runs were created.
    if (m_chips)
        failures.append(m_chips->failures());
    if (m_events)
        failures.append(m_events->failures());
    return failures;
}

void RangeRun::fetch(range::Day day)
{
    // m_requests counts every fetch started; timeLeft uses it with the elapsed time to measure the
    // pace.
    ++m_requests;
    exchange::DayFetch::Request request{m_sites, day, bridge::screenText(dateText(day)), std::nullopt};
    // The codes are read from the stock table at each fetch, so each date asks for the list as it
    // is at that moment.
    if (!m_range.wholeMarket)
        request.listedCodes = exchange::listedCodesOf(m_tables.stocks);
    m_fetch = std::make_unique<exchange::DayFetch>(
        m_network, m_limiter, std::move(request),
        [this](const QString& status) { emit statusChanged(status); },
        // The fetch is done with once its answer is in; it goes on the next turn of the loop.
        [this, day](exchange::DayQuotes quotes) {
            QMetaObject::invokeMethod(this, [this, day, quotes = std::move(quotes)] {
                // The fetch is released inside the queued call, after its own callback has
                // returned.
                m_fetch.reset();
                if (m_running)  // not cancelled meanwhile
                    take(day, quotes);
            }, Qt::QueuedConnection);
        });
}

void RangeRun::take(range::Day day, const exchange::DayQuotes& quotes)
{
    using Outcome = exchange::DayQuotes::Outcome;
    using Kind = range::DayResult::Kind;
    // Each outcome becomes a DayResult for the plan, and only Quotes touches Trade.
    switch (quotes.outcome) {
    case Outcome::Quotes:
        m_plan.fetched(imported(day, quotes));
        break;
    case Outcome::NoQuotes:
        m_plan.fetched({Kind::NoTrading, {}});
        break;
    case Outcome::Failed:
        m_plan.fetched({Kind::Failed, bridge::coreText(quotes.message)});
        break;
    case Outcome::Blocked:
        m_plan.fetched({Kind::Blocked, bridge::coreText(quotes.message)});
        break;
    }
    step();
}

// The date's records go in whole, then the file is saved with them: a save
// that fails stops the range, since going on would collect what is not kept.
range::DayResult RangeRun::imported(range::Day day, const exchange::DayQuotes& quotes)
{
    m_tables.trades.readHistoryHolding(day);
    // The append is taken before importDay adds the date's records, and it is what saveAppended is
    // given.
    const tables::TradeStore::Append append = m_tables.trades.startAppend();
    const DayImport imported =
        importDay(quotes, day, dateText(day), true, m_tables.trades.trades(), m_tables.directory, m_progress);
    m_added += imported.added;
    // With saveEachDay off, nothing is written here.
    if (m_range.saveEachDay) {
        try {
            m_tables.trades.saveAppended(append);
        } catch (const std::exception& error) {
            // A failed save is given to the plan as Blocked, the same kind an exchange's block
            // gets, rather than as Failed.
            return {range::DayResult::Kind::Blocked, tables::toCp950("存檔失敗：") + error.what()};
        }
    }
    range::DayResult result{range::DayResult::Kind::Imported, dayText(quotes, imported.added)};
    // The directory notice and Trade's notice are added to the day's text, each after a full-width
    // semicolon.
    for (const auto& notice : {imported.directoryNotice, m_tables.trades.takeNotice()}) {
        if (notice)
            result.text += tables::toCp950("；") + *notice;
    }
    // Records that did not read become problems of an imported day, and the day is not marked
    // failed.
    for (const QString& failure : imported.failures)
        result.problems.push_back(bridge::coreText(failure));
    return result;
}

// "上市 1,182 筆、上櫃 7,281 筆，加入 38 筆": what came and what was added.
std::string RangeRun::dayText(const exchange::DayQuotes& quotes, int added) const
{
    std::string text;
    // Numbers are formatted with the regional settings: "#,##0" turns 7281 into 7,281 under comma
    // grouping.
    const auto count = [&](int n) { return tables::fromCp950(tables::formatNumber(n, "#,##0", m_settings)); };
    for (const exchange::ShownTable& shown : quotes.tables) {
        // The separator goes only between tables, never before the first one.
        text += text.empty() ? "" : "、";
        text += (shown.market == exchange::Market::Twse ? "上市 " : "上櫃 ") +
                count(static_cast<int>(shown.table.rows.size())) + " 筆";
    }
    return tables::toCp950(text + "，加入 " + count(added) + " 筆");
}

std::chrono::seconds RangeRun::timeLeft() const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(m_limiter.clock().now() - m_started);
    return range::timeLeft(m_plan.daysLeftToAsk(), m_requests, elapsed, m_limiter.interval());
}

QString RangeRun::progressText() const
{
    return QStringLiteral("已完成 %1 / %2 日，剩餘時間約 %3")
        .arg(m_plan.datesDone())
        .arg(m_plan.dateCount())
        .arg(durationText(timeLeft()));
}

// For the whole market, a date the stock list's codes alone were collected
// for is still to collect: it holds no more records than the list has codes.
bool RangeRun::isCollected(range::Day day) const
{
    // Example: with 1,500 codes in the stock list, a whole-market date holding 1,500 records
    // counts as not collected and is fetched again, while one holding 9,000 counts as collected.
    // For the list only, any record at all counts.
    return m_tables.trades.recordsOn(day) > (m_range.wholeMarket ? m_tables.stocks.recordCount() : 0);
}

std::string RangeRun::dateText(range::Day day) const
{
    return tables::formatDate(std::chrono::year_month_day(day), m_settings);
}

void RangeRun::emitNewLogLines()
{
    const auto& log = m_plan.log();
    // m_logged remembers how many of the plan's log lines were already emitted, so each line is
    // emitted once.
    for (; m_logged < log.size(); ++m_logged) {
        const range::LogLine& line = log[m_logged];
        emit logged(bridge::screenText(dateText(line.date) + " " + line.text));
    }
}

}  // namespace collect
