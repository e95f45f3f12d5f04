/*
 * Keeps one trade table in step with a file that other writers may change. Every read or write
 * ends in synced, which records the file's fingerprint, the pairs the table has seen and the
 * table's change count. Saves compare the file against these to decide whether to merge first.
 * Reads, saves and appends each begin by cutting back a torn append. The per-day index is
 * rewritten after each whole read, save or append.
 */
#include "tables/trade_store.h"

#include "tables/cp950.h"
#include "tables/file_append.h"
#include "tables/folder_lock.h"
#include "tables/trade_dates.h"
#include "tables/trade_file.h"
#include "tables/trade_tables.h"

namespace tables {
namespace {

// A killed append's torn tail cut back, with the folder locked against another writer's append.
std::optional<std::string> cutTornAppend(const std::filesystem::path& file)
{
    const FolderLock lock(file.parent_path());
    return cutUnfinishedAppendTelling(file);
}

}  // namespace

// m_known starts empty, so an existing file counts as changed behind until read. m_lastLook starts
// at the current entry, so only later changes are reported. The current change count means nothing
// is unsaved yet.
TradeStore::TradeStore(Table& trades, std::filesystem::path file)
    : m_trades(trades), m_file(std::move(file)), m_lastLook(entryOf(m_file)), m_syncedChanges(trades.changeCount())
{
}

TradeStore::Reading TradeStore::readFile(const std::filesystem::path& file, const RegionalSettings& settings)
{
    Reading reading;
    reading.trades = std::make_unique<Table>(makeTradeTable(settings));
    reading.trades->open();  // an empty table to take, should the reading fail before it opens one
    try {
        reading.notice = cutTornAppend(file);
        reading.file = openTradeFile(*reading.trades, file);
        // The layout is the program's own only when the header matches what a save writes now, and
        // only then may appendLocked add lines.
        reading.ownLayout = reading.file && reading.file->headerLine == tradeHeaderLine(*reading.trades);
        reading.seen = TradeKeys(*reading.trades);
        // When the file is not whole, requireWhole throws and the catch stores the error, so the
        // index below is made only of a whole file.
        if (reading.file && !reading.file->whole())
            tables::requireWhole(file, *reading.file);
        if (reading.file)
            reading.index = indexOf(*reading.trades, reading.file->file, reading.ownLayout);
    } catch (...) {
        reading.error = std::current_exception();
    }
    return reading;
}

void TradeStore::takeReading(Reading reading)
{
    if (reading.notice)
        m_notice = reading.notice;
    // Records are taken even from a failed reading, so whatever did read stays in the table.
    m_trades.takeRecords(*reading.trades);
    m_historyRead = true;
    m_index.reset();
    m_ownLayout = reading.ownLayout;
    const auto& file = reading.file;
    // What was read stays seen; a file that was not read whole is not taken
    // for known, so that a save merges it first and so finds it damaged.
    synced(file && file->whole() ? std::optional(file->file) : std::nullopt, std::move(reading.seen));
    if (file && !file->whole())
        m_damaged = file->file;
    // Rethrown only after the store's state is set, so a failed reading keeps no index.
    if (reading.error)
        std::rethrow_exception(reading.error);
    if (reading.index)
        keepIndex(std::move(*reading.index));
}

void TradeStore::openForAdding()
{
    cutUnfinishedAppend();
    auto index = readTradeIndex(m_file);
    if (!index)
        return open();
    m_trades.close();
    m_trades.open();
    m_ownLayout = index->ownLayout;
    m_historyRead = false;
    // The empty table is synced to the indexed fingerprint, so changedBehind and appendLocked
    // treat the file as known.
    synced(index->file);
    m_index = std::move(index);
}

void TradeStore::readHistoryHolding(std::chrono::sys_days day)
{
    if (!m_historyRead && recordsOn(day) > 0)
        open();
}

int TradeStore::recordsOn(std::chrono::sys_days day) const
{
    // With the history read, the table is counted. Otherwise the index's count stands for the
    // file.
    if (m_historyRead || !m_index)
        return static_cast<int>(recordsOfDate(m_trades, day).size());
    const auto found = m_index->records.find(day);
    return found == m_index->records.end() ? 0 : found->second;
}

void TradeStore::keepIndex(TradeIndex index)
{
    writeTradeIndex(m_file, index);
    m_index = std::move(index);
}

void TradeStore::requireWhole(const std::optional<TableFileReading>& reading)
{
    if (!reading || reading->whole())
        return;
    m_damaged = reading->file;
    tables::requireWhole(m_file, *reading);
}

void TradeStore::save(SaveMode mode)
{
    const FolderLock lock(m_file.parent_path());
    saveLocked(mode);
}

void TradeStore::saveAppended(const Append& append)
{
    const FolderLock lock(m_file.parent_path());
    // appendLocked refuses a file that is not the known entry or not in the own layout. A merged
    // full save then runs under the same lock.
    if (!appendLocked(append))
        saveLocked(SaveMode::Merge);
}

bool TradeStore::appendLocked(const Append& append)
{
    cutUnfinishedAppendLocked();
    const auto entry = entryOf(m_file);
    if (!m_ownLayout || !m_known || !entry || !entry->sameEntryAs(*m_known))
        return false;
    const int end = m_trades.recordCount();
    if (append.firstRecord == end)
        return true;  // a day of nothing new
    const FileFingerprint appended = appendToFile(m_file, *entry, tradeLines(m_trades, append.firstRecord, end));
    // The appended fingerprint becomes both known and last looked at, so this store's own append
    // is not reported as a change behind it.
    m_known = appended;
    m_changed.reset();
    m_lastLook = appended;
    m_seen.add(m_trades, append.firstRecord, end);
    // The change count is taken as synced only when nothing was unsaved before the append;
    // otherwise earlier edits stay unsaved.
    if (append.tableWasSaved)
        m_syncedChanges = m_trades.changeCount();
    if (m_index) {
        TradeIndex index = std::move(*m_index);
        index.file = appended;
        // The index grows by the appended days' counts instead of being rebuilt: 900 records of a
        // new day add an entry of 900.
        for (const auto& [day, records] : recordsPerDay(m_trades, append.firstRecord, end))
            index.records[day] += records;
        keepIndex(std::move(index));
    }
    return true;
}

void TradeStore::cutUnfinishedAppend()
{
    if (auto notice = cutTornAppend(m_file))
        m_notice = std::move(notice);
}

void TradeStore::cutUnfinishedAppendLocked()
{
    // For callers that already hold the folder lock; cutUnfinishedAppend takes it itself.
    if (auto notice = cutUnfinishedAppendTelling(m_file))
        m_notice = std::move(notice);
}

void TradeStore::saveLocked(SaveMode mode)
{
    cutUnfinishedAppendLocked();
    // A table that left the history unread holds only the days it added:
    // written whole, it would drop every other one.
    if (!m_historyRead)
        mergeFile();
    if (isDamagedFile())
        mergeFile();  // fails again, naming the lines
    // A new entry is merged without first hashing it: the merge reads it
    // anyway, and of a file with the same bytes it takes in nothing.
    if (mode == SaveMode::Merge && entryChangedBehind())
        mergeFile();
    // A closed table writes nothing. written is then empty, synced looks at whatever entry stands,
    // and no index is kept.
    const auto written = saveTradeFile(m_trades, m_file);
    synced(written);
    m_ownLayout = true;
    if (written)
        keepIndex(indexOf(m_trades, *written, true));
}

void TradeStore::synced(const std::optional<FileFingerprint>& file)
{
    synced(file, TradeKeys(m_trades));
}

void TradeStore::synced(const std::optional<FileFingerprint>& file, TradeKeys seen)
{
    m_known = file;
    m_changed.reset();
    // After a write, m_lastLook is what was written, so changedSinceLastLook does not report the
    // store's own save.
    m_lastLook = file ? file : entryOf(m_file);
    m_seen = std::move(seen);
    m_syncedChanges = m_trades.changeCount();
}

bool TradeStore::isDamagedFile() const
{
    const auto entry = entryOf(m_file);
    return entry && m_damaged && entry->sameEntryAs(*m_damaged);
}

bool TradeStore::entryChangedBehind() const
{
    const auto entry = entryOf(m_file);
    return entry && !sameEntry(entry, m_known);
}

bool TradeStore::changedBehind()
{
    // The cheap entry checks come first. A damaged file is reported as unchanged.
    if (!entryChangedBehind() || isDamagedFile())
        return false;
    if (!m_known)
        return true;
    const auto entry = entryOf(m_file);
    // An entry already found changed is answered without hashing the file again.
    if (m_changed && entry && entry->sameEntryAs(*m_changed))
        return true;
    const auto now = fingerprintOf(m_file);
    if (!now)
        return false;
    if (now->hash == m_known->hash) {
        m_known = now;  // saved again with the same bytes
        return false;
    }
    m_changed = now;
    return true;
}

bool TradeStore::changedSinceLastLook()
{
    const auto entry = entryOf(m_file);
    const bool changed = entry.has_value() != m_lastLook.has_value() || (entry && !entry->sameEntryAs(*m_lastLook));
    m_lastLook = entry;
    return changed;
}

int TradeStore::mergeFile()
{
    Table file = makeTradeTable(m_trades.settings());
    const auto read = openTradeFile(file, m_file);
    if (!read)
        return 0;
    // Throws over a file that does not read whole, before anything is merged.
    requireWhole(read);
    const int added = mergeUnseenRecords(m_trades, file, m_seen);
    // The file's records join m_seen, so a later merge does not bring back records the table
    // deletes afterwards.
    m_seen.add(file);
    m_known = read->file;
    m_changed.reset();
    m_historyRead = true;  // with nothing seen before, every record of the file came in
    // The index described the file before this merge; from now on recordsOn counts the table.
    m_index.reset();
    return added;
}

bool TradeStore::catchUp()
{
    cutUnfinishedAppend();
    if (!changedBehind())
        return false;
    // Reading again would drop the unsaved changes, so the file is merged into them instead.
    if (hasUnsavedChanges())
        mergeFile();
    else
        open();
    return true;
}

}  // namespace tables
