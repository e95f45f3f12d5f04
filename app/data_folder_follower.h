#pragma once

#include "app/trade_file_reading.h"
#include "tables/data_files.h"
#include "tables/table.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Follows the data folder while other programs write into it (a job from
// cron, --list-add, a second window): Trade is read again when the table
// holds nothing unsaved, else a save will merge; the stock list is read
// again, and the import goes by it from then on.
class DataFolderFollower : public QObject {
    Q_OBJECT

public:
    // busy: a command under way, which is left to its own save; Trade is
    // read again by reading, on its worker thread.
    DataFolderFollower(tables::DataFiles& files, tables::Table& stocks, TradeFileReading& reading,
                       std::function<bool()> busy, QWidget* window);

    // Looks whether another program saved Trade (also when the window is activated).
    void followTradeFile();
    // A range starts from what Trade holds: read in, or merged with what the
    // table holds unsaved.
    void catchUpWithTradeFile();

signals:
    void statusChanged(const QString& text);
    void stockListReread();

private:
    void followStockList();

    tables::DataFiles& m_files;
    tables::Table& m_stocks;
    TradeFileReading& m_reading;
    std::function<bool()> m_busy;
    QWidget* m_window;
};
