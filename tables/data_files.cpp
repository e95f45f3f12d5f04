#include "tables/data_files.h"

#include "tables/table_file.h"

namespace tables {

DataFiles::DataFiles(std::filesystem::path folder, Table& trades)
    : m_folder(std::move(folder)), m_trades(trades, m_folder / "Trade")
{
}

void DataFiles::loadStockList(Table& stocks) const
{
    stocks.close();
    readTableFile(stocks, stockListFile());
    stocks.open();
}

}  // namespace tables
