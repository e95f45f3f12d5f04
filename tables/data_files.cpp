/*
 * Ties a data folder to its files. The constructor roots the trade store at the folder's trade
 * file. loadStockList reads the stock list into a table and remembers the list's file entry, which
 * stockListChangedBehind compares with the current one. requireWritableFolder checks a folder in a
 * fixed order: existence, kind, write permission, free space, then each file.
 */
#include "tables/data_files.h"

#include "tables/atomic_file.h"
#include "tables/cp950.h"
#include "tables/errors.h"

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tables {

// m_folder is declared before m_trades, so it is already set when tradeFileIn(m_folder) builds the
// store; swapping the members would break that.
DataFiles::DataFiles(std::filesystem::path folder, Table& trades)
    : m_folder(std::move(folder)), m_trades(trades, tradeFileIn(m_folder))
{
}

void DataFiles::loadStockList(Table& stocks)
{
    // The entry before the read: a list replaced meanwhile counts as changed next time.
    m_stockListEntry = entryOf(stockListFile());
    stocks.close();
    const TableFileReading reading = readTableFile(stocks, stockListFile());
    stocks.open();
    if (!reading.whole())
        throw Error(problemsText(stockListFile(), reading.problems) + toCp950("。其餘的代號照常使用。"));
}

bool DataFiles::stockListChangedBehind() const
{
    const auto entry = entryOf(stockListFile());
    // A stock list missing now is never reported as changed.
    return entry && !sameEntry(entry, m_stockListEntry);
}

void requireWritableFolder(const std::filesystem::path& path)
{
    const std::string folder = "「" + std::filesystem::absolute(path).string() + "」";
    const auto fail = [](const std::string& cp950) { throw Error(cp950); };
    std::error_code unknown;
    if (!std::filesystem::exists(path, unknown))
        fail(toCp950("資料夾" + folder + "不存在：請檢查 --data-dir 的路徑，或先建立這個資料夾。"));
    if (!std::filesystem::is_directory(path, unknown))
        fail(toCp950(folder + "不是資料夾：請以 --data-dir 指定資料夾。"));
    if (::access(path.c_str(), W_OK) != 0)
        fail(toCp950("無法寫入資料夾" + folder + "（") + systemDescription(errno) +
             toCp950("）：請確認權限，或以 --data-dir 指定可寫入的資料夾。"));
    struct statvfs disk {};
    // 1 << 20 is 1,048,576 bytes. If statvfs itself fails, this check is skipped rather than
    // failing the run.
    constexpr unsigned long long leastFreeBytes = 1 << 20;
    if (::statvfs(path.c_str(), &disk) == 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < leastFreeBytes)
        fail(toCp950("資料夾" + folder + "所在的磁碟已滿：請騰出空間後再試。"));
    // Checks the stock list and trade file one by one, so a file made read-only is reported before
    // a save tries to replace it.
    for (const auto& file : {stockListFileIn(path), tradeFileIn(path)})
        writableFile(file);
}

}  // namespace tables
