#pragma once

#include "quotes/import_progress.h"
#include "quotes/quote_scan.h"
#include "tables/table.h"

#include <QDate>
#include <QString>
#include <QUrl>

#include <functional>

class QWebEnginePage;

// Set by the browser's document-complete event, whatever the document; RUN
// clears it as its very first step, and the legacy RUN waits for it.
extern bool DocumentLoaded;

// RUN with the old quote page: the date's page loaded in the browser and
// waited for by dispatching the window's events until DocumentLoaded is
// set, so that the window stays responsive and a second RUN may start
// inside the first one's wait; then the page's body shown as lines and
// scanned into the trade table. One object serves every RUN of a window.
class LegacyRun {
public:
    // Where the run shows itself.
    struct View {
        std::function<void(const QString&)> status;
        std::function<void(bool)> busy;                    // the wait cursor
        std::function<void(const QString&)> showSource;    // the page's lines
        std::function<void()> pageDone;                    // read and scanned, or abandoned
    };

    LegacyRun(QWebEnginePage& page, QUrl site, tables::Table& stocks, tables::Table& trades,
              quotes::ImportOptions& options, quotes::ImportProgress& progress, View view);

    // RUN's first step, whichever source it then asks.
    static void forgetLoadedDocument() { DocumentLoaded = false; }
    static void documentComplete() { DocumentLoaded = true; }

    // Loads, waits, reads and scans the page of date; returns when done or abandoned.
    void run(QDate date);
    // The page is being read and scanned: a command that would reenter the scan waits.
    bool isReadingPage() const { return m_readingPage; }
    // The window closes: a wait under way ends where it is.
    void abandon() { m_abandoned = true; }

private:
    // Dispatches events until done() holds; false when abandoned meanwhile.
    bool waitUntil(const std::function<bool()>& done) const;
    void readPage();

    QWebEnginePage& m_page;
    QUrl m_site;
    tables::Table& m_stocks;
    tables::Table& m_trades;
    quotes::ImportOptions& m_options;
    quotes::ImportProgress& m_progress;
    View m_view;
    bool m_readingPage = false;
    bool m_abandoned = false;
};

