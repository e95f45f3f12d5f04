#include "tables/data_files.h"

#include "tables/cp950.h"
#include "tables/errors.h"
#include "tables/table_file.h"

namespace tables {

DataFiles::DataFiles(std::filesystem::path folder, Table& trades)
    : m_folder(std::move(folder)), m_trades(trades, m_folder / "Trade")
{
}

void DataFiles::loadStockList(Table& stocks)
{
    // The entry before the read: a list replaced meanwhile counts as changed next time.
    m_stockListEntry = entryOf(stockListFile());
    stocks.close();
    readStockList(stocks, stockListFile());
    stocks.open();
}

bool DataFiles::stockListChangedBehind() const
{
    const auto entry = entryOf(stockListFile());
    return entry && !sameEntry(entry, m_stockListEntry);
}

void readStockList(Table& stocks, const std::filesystem::path& path)
{
    try {
        readTableFile(stocks, path);
    } catch (const Error& error) {
        if (!stocks.isOpen())
            throw;  // the file did not open: no line to name
        // The records of the lines before stay: after the header, one a line.
        const std::string line = std::to_string(stocks.recordCount() + 2);
        throw Error(toCp950("「") + path.filename().string() + toCp950("」第 " + line + " 行無法讀取：") + error.what());
    }
}

}  // namespace tables
