#pragma once

#include "tables/table.h"
#include "tables/table_file.h"
#include "tables/trade_store.h"

#include <filesystem>
#include <optional>

namespace tables {

// The stock list "StockID" of a data folder.
inline std::filesystem::path stockListFileIn(const std::filesystem::path& folder)
{
    return folder / "StockID";
}

// The trade file "Trade" of a data folder.
inline std::filesystem::path tradeFileIn(const std::filesystem::path& folder)
{
    return folder / "Trade";
}

// Fails at once, saying what is wrong and what to do, where a run that
// saves would fail later: a data folder that is missing, no folder, cannot
// be written or sits on a full disk, or a file of the user's made read-only.
void requireWritableFolder(const std::filesystem::path& folder);

// The program's files in its data folder, for the window and the run
// without one alike: the stock list "StockID", read at start, the trade
// file "Trade" with what the trade table knows of it, the corporate actions
// "Events", and the lock that keeps two runs without a window apart.
class DataFiles {
public:
    DataFiles(std::filesystem::path folder, Table& trades);

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path stockListFile() const { return stockListFileIn(m_folder); }
    std::filesystem::path eventFile() const { return m_folder / "Events"; }
    std::filesystem::path jobLockFile() const { return m_folder / ".collect.lock"; }
    TradeStore& trades() { return m_trades; }

    // Replaces stocks with the stock list and leaves it open; fails naming
    // the lines that did not read, the codes of the others loaded all the
    // same.
    void loadStockList(Table& stocks);
    // Whether another program replaced the stock list since the last load.
    bool stockListChangedBehind() const;

private:
    std::filesystem::path m_folder;
    TradeStore m_trades;
    std::optional<FileFingerprint> m_stockListEntry;  // as the last load found it
};

}  // namespace tables
