/*
 * Works out which date spans need corporate actions and asks for them one span after the other,
 * writing each span's answers into the events file before moving on. start calls begin and then
 * next. next builds an EventFetch for the span at m_span, and its answer reaches take on a later
 * turn of the event loop. take logs the failures, saves through replaceEvents and advances m_span,
 * and next calls stop with an empty reason once every span is taken. replaceEvents deletes the
 * rows an answer supersedes before adding the answer's events, so asking again for a span leaves
 * one copy of each event.
 */
#include "collect/event_run.h"


#include "exchange/answer_dates.h"

#include "bridge/text.h"
#include "tables/cp950.h"
#include "tables/date_text.h"
#include "tables/derived_file.h"
#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <QTimer>

#include <algorithm>

namespace collect {
namespace {

namespace EventField = tables::EventField;

// Dates are kept year first, which reads back under any regional settings.
const tables::RegionalSettings yearFirst{};

// Writes one event as a new row. Text fields go in code page 950 and the date goes year first, so
// isReplaced can read the row back with the same settings and compare it with later answers.
void addEvent(tables::Table& events, exchange::EventSource source, const exchange::CorporateEvent& event)
{
    tables::PendingRecord record(events);
    events.setText(EventField::StockId, tables::toCp950(event.code));
    events.setText(EventField::StockName, tables::toCp950(event.name));
    events.setText(EventField::Market, tables::toCp950(exchange::marketOf(source) == exchange::Market::Twse ? "上市" : "上櫃"));
    events.setText(EventField::Kind, tables::toCp950(exchange::kindName(event.kind)));
    events.setText(EventField::EventDate, tables::formatDate(std::chrono::year_month_day(event.date), yearFirst));
    // A price the answer lacks leaves its field unset rather than writing zero.
    if (event.closeBefore)
        events.setNumber(EventField::CloseBefore, *event.closeBefore);
    if (event.reference)
        events.setNumber(EventField::Reference, *event.reference);
    // The source is stored by name, and isReplaced matches rows against sourceName of each answer,
    // so both must produce the same text.
    events.setText(EventField::Source, exchange::sourceName(source));
    record.post();
}

// An answer that read whole replaces its source's events of the span; one
// with rows that did not read replaces only those it gave again, so that an
// event whose row failed this time stays as it was.
bool isReplaced(const tables::Table& events, int row, std::chrono::sys_days from, std::chrono::sys_days to,
                const std::vector<exchange::SourceEvents>& sources)
{
    // A row whose date does not read, or lies outside from..to, is never replaced, whatever its
    // source.
    const auto date = tables::readTradeDate(events.text(row, EventField::EventDate), yearFirst);
    if (!date || *date < from || *date > to)
        return false;
    const std::string_view source = events.text(row, EventField::Source);
    const std::string_view code = events.text(row, EventField::StockId);
    // Example: an answer from source A with whole false and one event, code 2330 on the 5th,
    // removes only A's row for 2330 on the 5th. A's other rows in the span stay, and so do the
    // rows of sources that are not in the answer.
    return std::ranges::any_of(sources, [&](const exchange::SourceEvents& given) {
        return exchange::sourceName(given.source) == source &&
               (given.whole || std::ranges::any_of(given.events, [&](const exchange::CorporateEvent& event) {
                    // The code is compared in code page 950 because that is how addEvent stored
                    // it.
                    return event.date == *date && tables::toCp950(event.code) == code;
                }));
    });
}

}  // namespace

std::vector<EventSpan> yearSpans(std::chrono::sys_days from, std::chrono::sys_days to)
{
    using namespace std::chrono;
    std::vector<EventSpan> spans;
    // Example: from 2023-11-10 to 2025-02-03 gives three spans: 2023-11-10..2023-12-31,
    // 2024-01-01..2024-12-31 and 2025-01-01..2025-02-03.
    for (year each = year_month_day(from).year(); each <= year_month_day(to).year(); ++each)
        spans.push_back({std::max(from, sys_days(each / January / 1)), std::min(to, sys_days(each / December / 31))});
    return spans;
}

std::vector<EventSpan> eventSpansFor(std::chrono::sys_days from, std::chrono::sys_days to, const tables::Table& trades)
{
    // A range of dates gets a span a year even when none of its records is marked.
    if (from != to)
        return yearSpans(from, to);
    // For a single date, only that date's trade records are checked, by whether their price
    // fluctuation text starts with the not-compared mark.
    const auto marked = std::ranges::any_of(tables::recordsOfDate(trades, from), [&](int row) {
        return trades.text(row, tables::TradeField::PriceFluctuation).starts_with(tables::notComparedMark.text);
    });
    return marked ? std::vector<EventSpan>{{from, from}} : std::vector<EventSpan>{};
}

void replaceEvents(tables::Table& events, std::chrono::sys_days from, std::chrono::sys_days to,
                   const std::vector<exchange::SourceEvents>& sources)
{
    // The pause is held for the whole replacement, so all the deletions and additions happen under
    // it.
    const tables::NotificationPause pause(events);
    // Walks from the last row down, so deleting a row does not shift the rows still to be checked.
    for (int row = events.recordCount() - 1; row >= 0; --row) {
        if (isReplaced(events, row, from, to, sources)) {
            // deleteRecord acts on the current record, so the row is made current first.
            events.setCurrentRecord(row);
            events.deleteRecord();
        }
    }
    // Only the span's: what is kept for other dates is replaced by their own asking.
    for (const exchange::SourceEvents& given : sources) {
        for (const exchange::CorporateEvent& event : given.events) {
            // Events outside the span are not added, which matches the deletions, since those were
            // limited to the span too.
            if (event.date >= from && event.date <= to)
                addEvent(events, given.source, event);
        }
    }
}

// m_settings keeps a reference, so the settings must outlive the run.
EventRun::EventRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, exchange::ExchangeSites sites,
                   std::filesystem::path eventFile, const tables::RegionalSettings& settings, std::vector<EventSpan> spans)
    : m_network(network), m_limiter(limiter), m_sites(std::move(sites)), m_eventFile(std::move(eventFile)),
      m_settings(settings), m_spans(std::move(spans))
{
}

EventRun::~EventRun() = default;

void EventRun::start()
{
    begin();
    next();
}

void EventRun::cancel(const QString& reason)
{
    // With m_fetch empty, an answer that is already queued finds nothing to clear and is dropped.
    m_fetch.reset();
    stop(reason);
}

void EventRun::next()
{
    if (m_span == m_spans.size())
        return stop({});
    const EventSpan& span = m_spans[m_span];
    m_fetch = std::make_unique<exchange::EventFetch>(
        m_network, m_limiter, exchange::EventFetch::Request{m_sites, span.from, span.to},
        [this](const QString& status) { emit statusChanged(status); },
        // The fetch is done with once its answers are in; it goes on the next turn of the loop.
        [this](exchange::SpanEvents events) {
            QMetaObject::invokeMethod(this, [this, events = std::move(events)] {
                // std::exchange both tests m_fetch and clears it, so the fetch is released before
                // take runs and can start the next one.
                if (std::exchange(m_fetch, nullptr))  // not cancelled meanwhile
                    take(events);
            }, Qt::QueuedConnection);
        });
}

void EventRun::take(const exchange::SpanEvents& answered)
{
    // A blocked answer stops the run: this span is not saved and the spans after it are not asked.
    if (answered.outcome == exchange::SpanEvents::Outcome::Blocked) {
        emit logged(spanText() + " " + answered.message);
        return stop(answered.message);
    }
    // The failures of single sources are recorded, and the span is still saved with what did read.
    for (const QString& failure : answered.failures) {
        emit logged(spanText() + " " + failure);
        addFailure(failure);
    }
    // A save that throws stops the run at this span, and m_span is left where it is.
    try {
        save(answered);
    } catch (const std::exception& error) {
        const QString message = "存檔失敗：" + bridge::screenText(error.what());
        emit logged(spanText() + " " + message);
        return stop(message);
    }
    std::size_t count = 0;
    for (const exchange::SourceEvents& given : answered.sources)
        count += given.events.size();
    emit logged(QStringLiteral("%1 除權息等事件 %2 筆").arg(spanText()).arg(count));
    // m_span is advanced only after a successful save, so save and spanText keep pointing at the
    // span in hand until then.
    ++m_span;
    next();
}

void EventRun::save(const exchange::SpanEvents& answered)
{
    const EventSpan& span = m_spans[m_span];
    // The edit is applied to the event file through changeDerivedFile, starting from the table
    // layout makeEventTable gives. Any notice it returns is logged.
    const auto notice = tables::changeDerivedFile(tables::makeEventTable(m_settings), m_eventFile, [&](tables::Table& events) {
        replaceEvents(events, span.from, span.to, answered.sources);
    });
    if (notice)
        emit logged(bridge::screenText(*notice));
}

QString EventRun::spanText() const
{
    // The index is clamped so the text still names the last span once m_span has reached the end.
    // A one-day span shows one date; a longer one shows both dates joined by an en dash.
    const EventSpan& span = m_spans[std::min(m_span, m_spans.size() - 1)];
    const std::string from = exchange::shortDate(span.from);
    return QString::fromStdString(span.from == span.to ? from : from + "–" + exchange::shortDate(span.to));
}

}  // namespace collect
