#include "app/trade_file_reading.h"

#include "app/error_report.h"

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
    // The worker gets copies: the window may be gone before it is done.
    m_watcher.setFuture(QtConcurrent::run(&tables::TradeStore::readFile, m_store.file(), m_store.trades().settings()));
    emit runningChanged(true);
}

void TradeFileReading::take()
{
    m_running = false;
    emit runningChanged(false);
    reported(m_window, [this] {
        m_store.takeReading(m_watcher.future().takeResult());
        if (m_done)
            std::exchange(m_done, {})();
    })();
}
