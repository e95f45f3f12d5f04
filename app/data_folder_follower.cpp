/*
 * Watches the data folder and, on each change in it, runs two separate checks: one for the trade
 * file and one for the stock list. The trade check does nothing while a command is busy, while a
 * read is already running, or when the store reports no change since it last looked. Otherwise, a
 * change made behind the program is either read again through m_reading or, when the table holds
 * unsaved edits, only announced. Anything thrown by either check is reported in a box on m_window.
 */
#include "app/data_folder_follower.h"

#include "app/error_report.h"

#include <QFileSystemWatcher>
#include <QWidget>

DataFolderFollower::DataFolderFollower(tables::DataFiles& files, tables::Table& stocks, TradeFileReading& reading,
                                       std::function<bool()> busy, QWidget* window)
    : QObject(window), m_files(files), m_stocks(stocks), m_reading(reading), m_busy(std::move(busy)), m_window(window)
{
    // The watcher is parented to this object, so it lives exactly as long as the follower. It
    // watches the folder, not single files, so both slots run on any change inside it.
    auto* folder = new QFileSystemWatcher({QString::fromStdString(m_files.folder().string())}, this);
    connect(folder, &QFileSystemWatcher::directoryChanged, this, &DataFolderFollower::followTradeFile);
    connect(folder, &QFileSystemWatcher::directoryChanged, this, &DataFolderFollower::followStockList);
}

void DataFolderFollower::followTradeFile()
{
    tables::TradeStore& store = m_files.trades();
    // This order means a busy command or a running read returns before the store is asked whether
    // it changed.
    if (m_busy() || m_reading.isRunning() || !store.changedSinceLastLook())
        return;
    // reported() wraps the lambda, and the trailing () calls it at once, so a throw from the store
    // becomes an error box instead of leaving the slot.
    reported(m_window, [&] {
        if (!store.changedBehind())
            return;
        // Reading again now would drop the unsaved edits, so only the status changes.
        if (store.hasUnsavedChanges()) {
            emit statusChanged(QStringLiteral("「Trade」已變更，存檔時合併"));
            return;
        }
        m_reading.start([this] { emit statusChanged(QStringLiteral("已重新讀取更新的「Trade」")); });
    })();
}

void DataFolderFollower::followStockList()
{
    reported(m_window, [this] {
        if (!m_files.stockListChangedBehind())
            return;
        // The list is loaded into m_stocks before stockListReread is emitted, so listeners see the
        // new rows.
        m_files.loadStockList(m_stocks);
        emit stockListReread();
        emit statusChanged(QStringLiteral("已重新讀取更新的「StockID」"));
    })();
}

void DataFolderFollower::catchUpWithTradeFile()
{
    if (m_files.trades().catchUp())
        emit statusChanged(QStringLiteral("已讀入「Trade」的資料"));
}
