#pragma once

#include "tables/file_fingerprint.h"
#include "tables/table.h"
#include "tables/table_file.h"
#include "tables/trade_index.h"
#include "tables/trade_merge.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tables {

// The trade file as one trade table knows it. Several writers share one
// file (the window, a range, a job from cron): each remembers what the file
// held when it last read or wrote it, so that a save takes in what another
// writer saved meanwhile instead of dropping records it never saw.
class TradeStore {
public:
    enum class SaveMode {
        Merge,     // first take in the records the file holds that the table never saw
        Overwrite  // the table as it stands replaces the file
    };

    TradeStore(Table& trades, std::filesystem::path file);

    Table& trades() { return m_trades; }
    const Table& trades() const { return m_trades; }
    const std::filesystem::path& file() const { return m_file; }

    // Replaces the table with the file's records. A file that does not read
    // whole leaves the records that read and fails, naming its lines; until
    // it is replaced, no save writes over it.
    void open() { takeReading(readFile(m_file, m_trades.settings())); }

    // The file read into a table of its own, so that twenty years of it can
    // be read on another thread while the store's table stays in use.
    struct Reading {
        std::unique_ptr<Table> trades;
        std::optional<TableFileReading> file;  // nothing when there is no file
        bool ownLayout = false;
        TradeKeys seen;
        std::optional<TradeIndex> index;    // of a file read whole
        std::optional<std::string> notice;  // of an unfinished append cut back
        std::exception_ptr error;           // the reading failed
    };
    // Touches nothing of a store: safe on any thread.
    static Reading readFile(const std::filesystem::path& file, const RegionalSettings& settings);
    // On the table's thread, what open does with the file read.
    void takeReading(Reading reading);
    // Like open, for a run that only adds days: while the index beside the
    // file describes it as it stands, the history is left unread and the
    // table starts empty, so that a day costs the day in time and memory.
    void openForAdding();
    // Reads the history into the table when openForAdding left it unread
    // and the file holds records of day: a day's duplicate check needs them.
    void readHistoryHolding(std::chrono::sys_days day);
    // How many records of day the file holds, with the table's added since.
    int recordsOn(std::chrono::sys_days day) const;
    // The table as it stands replaces the file, merged first when asked.
    // Fails, writing nothing, over a file that does not read whole.
    void save(SaveMode mode);

    // A day's records about to be added at the end of the table.
    struct Append {
        int firstRecord;
        bool tableWasSaved;  // nothing else unsaved: after the append, nothing is
    };
    Append startAppend() const { return {m_trades.recordCount(), !hasUnsavedChanges()}; }
    // Saves the records added since startAppend by appending their lines to
    // the file: a day costs its own bytes, not the history's. A file that is
    // not the one last seen, or not in the program's own layout, is saved as
    // save(Merge) saves it.
    void saveAppended(const Append& append);
    // What to tell the user of an unfinished append cut back, once (code page 950).
    std::optional<std::string> takeNotice() { return std::exchange(m_notice, std::nullopt); }

    // The file exists and is not what the table last read or wrote, or the
    // table never read it. Reads the file only when its entry changed.
    bool changedBehind();
    // The file's entry changed since the last look (any call of this, open
    // or save): for watching the file without acting twice on one change.
    bool changedSinceLastLook();
    // The table changed since it last read or wrote the file.
    bool hasUnsavedChanges() const { return m_trades.changeCount() != m_syncedChanges; }
    // Adds the records of the file that the table never saw; returns how
    // many. Fails, adding nothing, when the file does not read whole.
    int mergeFile();
    // Brings the table up to a file changed behind it: read again when the
    // table holds nothing unsaved, merged otherwise. Returns whether it changed.
    bool catchUp();

private:
    // The file stands there and is not the entry the table last read or wrote.
    bool entryChangedBehind() const;
    // The file stands there as it was when it last did not read whole.
    bool isDamagedFile() const;
    // The file as the table now holds it, and every record of the table as seen.
    void synced(const std::optional<FileFingerprint>& file);
    void synced(const std::optional<FileFingerprint>& file, TradeKeys seen);
    void saveLocked(SaveMode mode);
    bool appendLocked(const Append& append);
    // A killed append's torn tail goes first, before the file is read or written.
    void cutUnfinishedAppend();
    void cutUnfinishedAppendLocked();
    void keepIndex(TradeIndex index);
    // Fails when reading did not come out whole, remembering the file as one not to write over.
    void requireWhole(const std::optional<TableFileReading>& reading);

    Table& m_trades;
    std::filesystem::path m_file;
    std::optional<FileFingerprint> m_known;    // the file as the table last read or wrote it
    std::optional<FileFingerprint> m_changed;  // the file last found changed behind the table
    std::optional<FileFingerprint> m_lastLook;
    std::optional<FileFingerprint> m_damaged;  // the file last found not to read whole
    TradeKeys m_seen;                          // every record the table read from the file or wrote to it
    std::uint64_t m_syncedChanges;
    bool m_ownLayout = false;  // the file's header is the one saves write: lines may be appended
    std::optional<std::string> m_notice;
    std::optional<TradeIndex> m_index;  // of the file as last read or written
    bool m_historyRead = true;          // the table holds the file's records
};

}  // namespace tables
