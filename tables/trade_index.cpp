/*
 * Keeps a trade file's per-day record counts in a hidden file beside it. The first line holds the
 * file's entry and the layout flag. Each following line is a day as its count of days since the
 * epoch, then that day's records. For example, day 19387 with 900 records is written as "19387
 * 900". readTradeIndex trusts it only while the trade file's entry matches.
 */
#include "tables/trade_index.h"

#include "tables/atomic_file.h"
#include "tables/trade_dates.h"

#include <fstream>
#include <sstream>

namespace tables {
namespace {

std::filesystem::path indexPath(const std::filesystem::path& tradeFile)
{
    return hiddenBeside(tradeFile, ".index");
}

}  // namespace

std::optional<TradeIndex> readTradeIndex(const std::filesystem::path& tradeFile)
{
    std::ifstream in(indexPath(tradeFile));
    TradeIndex index;
    // A missing index or a first line that does not read gives nothing.
    if (!(in >> index.file.device >> index.file.inode >> index.file.size >> index.file.modifiedNanoseconds >>
          index.ownLayout))
        return std::nullopt;
    const auto entry = entryOf(tradeFile);
    if (!entry || !entry->sameEntryAs(index.file))
        return std::nullopt;
    long long day = 0;
    int records = 0;
    while (in >> day >> records)
        index.records[std::chrono::sys_days(std::chrono::days(day))] = records;
    // Reading stops at the end or at text that is no number. Stopping short of the end discards
    // the whole index.
    if (!in.eof())
        return std::nullopt;
    return index;
}

void writeTradeIndex(const std::filesystem::path& tradeFile, const TradeIndex& index)
{
    // The text is built whole before the atomic file opens. A failed write leaves the previous
    // index, which the catch then removes.
    std::ostringstream text;
    text << index.file.device << ' ' << index.file.inode << ' ' << index.file.size << ' '
         << index.file.modifiedNanoseconds << ' ' << index.ownLayout << '\n';
    for (const auto& [day, records] : index.records)
        text << day.time_since_epoch().count() << ' ' << records << '\n';
    try {
        AtomicFile file(indexPath(tradeFile));
        file.write(text.str());
        file.commit();
    } catch (const std::exception&) {
        std::error_code ignored;
        std::filesystem::remove(indexPath(tradeFile), ignored);  // a stale one must not stay
    }
}

TradeIndex indexOf(const Table& trades, const FileFingerprint& file, bool ownLayout)
{
    return {file, ownLayout, recordsPerDay(trades, 0, trades.recordCount())};
}

}  // namespace tables
