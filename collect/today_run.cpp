/*
 * Collects one date. start issues a DayFetch for the stock list's codes, and the answer comes back
 * through a queued call to take. take shows the answer, imports it when it holds quotes, and may
 * hand on to an EventRun for the date's corporate actions. m_fetch and m_events together say
 * whether a run is in progress. take clears m_fetch, and the event run's finished handler releases
 * m_events before finish reports the gathered failures and calls the view's finished.
 */
#include "collect/today_run.h"

#include "collect/day_import.h"
#include "collect/run_end.h"

#include "bridge/dates.h"
#include "bridge/text.h"
#include "exchange/answer_page.h"

#include <QFile>

namespace collect {

TodayRun::TodayRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, exchange::ExchangeSites sites,
                   Tables tables, const tables::RegionalSettings& settings, quotes::ImportOptions& options,
                   quotes::ImportProgress& progress, View view)
    : m_network(network), m_limiter(limiter), m_sites(std::move(sites)), m_tables(std::move(tables)),
      m_settings(settings), m_options(options), m_progress(progress), m_view(std::move(view))
{
}

TodayRun::~TodayRun() = default;

void TodayRun::start(std::chrono::sys_days date, const std::string& dateText)
{
    // A second start while a fetch or an event run is active is ignored.
    if (isRunning())
        return;
    m_date = date;
    m_dateText = dateText;
    exchange::DayFetch::Request request{m_sites, date, bridge::screenText(dateText),
                                        exchange::listedCodesOf(m_tables.stocks)};
    m_fetch = std::make_unique<exchange::DayFetch>(
        m_network, m_limiter, std::move(request), m_view.status,
        // The fetch is done with once its answer is in; it goes on the next turn of the loop.
        [this](exchange::DayQuotes quotes) {
            QMetaObject::invokeMethod(this, [this, quotes = std::move(quotes)] { take(quotes); }, Qt::QueuedConnection);
        });
}

void TodayRun::cancel()
{
    m_fetch.reset();
    m_events.reset();
}

void TodayRun::take(const exchange::DayQuotes& quotes)
{
    // Clearing m_fetch here lets take act once per start. After cancel, m_fetch is already null,
    // so the answer is dropped without being shown.
    if (!std::exchange(m_fetch, nullptr))
        return;  // cancelled meanwhile
    // The answers are shown for every outcome, before the outcome decides what follows.
    m_view.answered(quotes.answerText, answerPage(quotes));
    switch (quotes.outcome) {
    case exchange::DayQuotes::Outcome::Failed:
    case exchange::DayQuotes::Outcome::Blocked:
        // The status line is cleared before the failure is shown.
        m_view.status(QString());
        m_view.failed(quotes.message);
        break;
    case exchange::DayQuotes::Outcome::NoQuotes:
        m_view.status(quotes.message);
        break;
    case exchange::DayQuotes::Outcome::Quotes:
        import(quotes);
        // If the events are being asked for, finish comes later from the event run's finished
        // handler.
        if (collectEvents())
            return;
        finish({});
        return;
    }
    m_view.finished();
}

bool TodayRun::collectEvents()
{
    // Only the one date is checked, so there is at most one span.
    auto spans = eventSpansFor(m_date, m_date, m_tables.trades);
    if (spans.empty())
        return false;
    m_events = std::make_unique<EventRun>(m_network, m_limiter, m_sites, m_tables.eventFile, m_settings,
                                                   std::move(spans));
    connect(m_events.get(), &EventRun::statusChanged, this, m_view.status);
    // Log lines go to the status line, since the view has no log of its own.
    connect(m_events.get(), &EventRun::logged, this, m_view.status);
    connect(m_events.get(), &EventRun::finished, this, [this] {
        // Event failures join the date's import failures, so finish tells both in one message.
        m_failures.append(m_events->failures());
        const QString reason = m_events->stopReason();
        // m_events is null after release, so isRunning is false by the time finish calls the view.
        m_events.release()->deleteLater();  // it is still in the middle of telling this
        finish(reason);
    });
    m_events->start();
    return true;
}

// Whatever of the day did not read or was not kept, told in one message.
void TodayRun::finish(const QString& stopReason)
{
    // m_failures is emptied as it is read, so the next date starts with none.
    if (const QString text = runEndText(stopReason, std::exchange(m_failures, {})); !text.isEmpty())
        m_view.failed(text);
    m_view.finished();
}

void TodayRun::import(const exchange::DayQuotes& quotes)
{
    try {
        // Here the duplicate check follows the user's import options, while a range always passes
        // true.
        const DayImport imported = importDay(quotes, m_date, m_dateText,
                                                               m_options.checkDuplicates(), m_tables.trades,
                                                               m_tables.directory, m_progress);
        m_failures.append(imported.failures);
        if (imported.directoryNotice)
            m_view.status(bridge::screenText(*imported.directoryNotice));
    } catch (const std::exception& error) {
        m_failures.push_back(bridge::screenText(error.what()));  // the core's messages are code page 950
    }
}

std::optional<QUrl> TodayRun::answerPage(const exchange::DayQuotes& quotes)
{
    // Without quote tables there is no page to show.
    if (quotes.tables.empty())
        return std::nullopt;
    // The page always has the same name in the temporary folder, so each answer overwrites the
    // last.
    QFile page(m_answerPages.filePath("answers.html"));
    if (page.open(QIODevice::WriteOnly | QIODevice::Truncate))
        page.write(exchange::answerPage(quotes.tables).toUtf8());
    return QUrl::fromLocalFile(page.fileName());
}

}  // namespace collect
