#pragma once

#include "tables/trade_store.h"

#include <QFutureWatcher>
#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

// Reads the trade file on a worker thread, so that the window stays
// responsive while twenty years of quotes come in; the table takes the
// records on the window's thread, all at once.
class TradeFileReading : public QObject {
    Q_OBJECT

public:
    TradeFileReading(tables::TradeStore& store, QWidget* window);

    // Until the table took what was read.
    bool isRunning() const { return m_running; }
    // Nothing while a reading runs. done follows once the table holds the
    // file's records; an error is reported in the window instead.
    void start(std::function<void()> done = {});

signals:
    void runningChanged(bool running);

private:
    void take();

    tables::TradeStore& m_store;
    QWidget* m_window;
    QFutureWatcher<tables::TradeStore::Reading> m_watcher;
    std::function<void()> m_done;
    bool m_running = false;
    std::uint64_t m_changesAtStart = 0;  // of the table, when the reading started
};
