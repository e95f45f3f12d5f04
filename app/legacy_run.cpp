/*
 * Runs the legacy RUN by loading the page and dispatching events until DocumentLoaded is set, then
 * waiting the same way for the body markup before scanning it.
 */
#include "app/legacy_run.h"

#include "browser/page_fetch.h"
#include "tables/at_scope_end.h"

#include <QCoreApplication>
#include <QWebEnginePage>

// Only forgetLoadedDocument and documentComplete write this flag; run only reads it.
bool DocumentLoaded = false;

LegacyRun::LegacyRun(QWebEnginePage& page, QUrl site, tables::Table& stocks, tables::Table& trades,
                     quotes::ImportOptions& options, quotes::ImportProgress& progress, View view)
    : m_page(page), m_site(std::move(site)), m_stocks(stocks), m_trades(trades), m_options(options),
      m_progress(progress), m_view(std::move(view))
{
}

void LegacyRun::run(QDate date)
{
    m_view.busy(true);
    m_view.status(QStringLiteral("正在載入網頁..."));
    m_page.load(browser::quotePageUrl(m_site, date));
    // If the window abandoned the run during the wait, this returns without reading the page.
    if (!waitUntil([] { return DocumentLoaded; }))
        return;
    m_view.status(QStringLiteral("完成"));
    m_view.busy(false);
    readPage();
}

void LegacyRun::readPage()
{
    m_readingPage = true;
    const tables::AtScopeEnd done([this] {
        m_readingPage = false;
        m_view.pageDone();
    });
    const browser::BodyMarkupRequest request(m_page);
    if (!waitUntil([&] { return request.answered(); }))
        return;
    const browser::PageLines pageLines(request.markup());
    m_view.showSource(pageLines.sourceText());
    quotes::scanQuotePage(pageLines.lines(), m_stocks, m_trades, m_options, m_progress);
}

bool LegacyRun::waitUntil(const std::function<bool()>& done) const
{
    // WaitForMoreEvents blocks until an event arrives instead of spinning, and any event
    // dispatched here, including a second RUN, runs nested inside this call.
    while (!m_abandoned && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // This is checked again after the loop, so a condition that became true in the same pass as
    // abandon() still reports abandoned.
    return !m_abandoned;
}

