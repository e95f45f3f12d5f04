#include "app/trade_file_reading.h"

#include "app/error_report.h"

#include "tables/cp950.h"
#include "tables/errors.h"

#include <QWidget>

#include <QtConcurrent/QtConcurrentRun>

TradeFileReading::TradeFileReading(tables::TradeStore& store, QWidget* window)
    : QObject(window), m_store(store), m_window(window)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &TradeFileReading::take);
}

void TradeFileReading::start(std::function<void()> done)
{
    if (isRunning())
        return;
    m_done = std::move(done);
    m_running = true;
    m_changesAtStart = m_store.trades().changeCount();
    // The worker gets copies: the window may be gone before it is done.
    m_watcher.setFuture(QtConcurrent::run(&tables::TradeStore::readFile, m_store.file(), m_store.trades().settings()));
    emit runningChanged(true);
}

void TradeFileReading::take()
{
    m_running = false;
    emit runningChanged(false);
    reported(m_window, [this] {
        // The grid stays open to edits while the file is read: what was
        // edited meanwhile is not thrown away for the file.
        if (m_store.trades().changeCount() != m_changesAtStart)
            throw tables::Error(tables::toCp950("讀取「Trade」期間表格有了變更，沒有以檔案取代：請先存檔，或再按一次「開啟」。"));
        m_store.takeReading(m_watcher.future().takeResult());
        if (m_done)
            std::exchange(m_done, {})();
    })();
}
