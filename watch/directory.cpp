/*
 * Maintains the securities directory table. noteDay merges one day's answer, noteListing merges
 * the exchange's ISIN lists, and entryOf reads one code back. Both merges first index the existing
 * rows by code, then either edit a row in place through PendingRecord or append a new one.
 * LastSeen dates are written and read with default regional settings, so comparisons between days
 * never depend on the user's settings. DirectoryFile binds these merges to the folder's
 * "Securities" file through the derived-file helpers.
 */
#include "watch/directory.h"

#include "tables/date_text.h"
#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <unordered_map>

namespace watch {
namespace {

namespace DirectoryField = tables::DirectoryField;

// Dates are kept year first, which reads back under any regional settings.
const tables::RegionalSettings yearFirst{};

std::optional<std::chrono::sys_days> lastSeenAt(const tables::Table& directory, int row)
{
    // An empty or unreadable LastSeen, as for a code only the ISIN list named, gives no date.
    return tables::readTradeDate(directory.text(row, DirectoryField::LastSeen), yearFirst);
}

void setEntry(tables::Table& directory, const SeenSecurity& security, const std::string& day)
{
    // Callers wrap this in a PendingRecord, which posts the four fields together; Kind and
    // Industry are left as they are.
    directory.setText(DirectoryField::StockId, security.code);
    directory.setText(DirectoryField::StockName, security.name);
    directory.setText(DirectoryField::Market, security.market);
    directory.setText(DirectoryField::LastSeen, day);
}

// Each code's row.
std::unordered_map<std::string, int> rowsByCode(const tables::Table& directory)
{
    std::unordered_map<std::string, int> rows;
    for (int row = 0; row < directory.recordCount(); ++row)
        rows.emplace(directory.text(row, DirectoryField::StockId), row);
    return rows;
}

}  // namespace

void noteDay(tables::Table& directory, std::chrono::sys_days day, const std::vector<SeenSecurity>& seen)
{
    std::unordered_map<std::string, int> rows = rowsByCode(directory);  // -1: a code new this day
    const std::string dayText = tables::formatDate(std::chrono::year_month_day(day), yearFirst);
    std::vector<const SeenSecurity*> added;
    for (const SeenSecurity& security : seen) {
        // try_emplace marks a code not seen before as new, so a code named twice in one answer is
        // appended once, with its first occurrence. For that second occurrence, the -1 also skips
        // the update below.
        const auto [found, isNew] = rows.try_emplace(security.code, -1);
        if (isNew)
            added.push_back(&security);
        if (found->second < 0)
            continue;
        const auto lastSeen = lastSeenAt(directory, found->second);
        // A day older than the row's LastSeen changes nothing: with 2330 last seen on June 4, the
        // June 3 answer leaves the June 4 name. A day equal to LastSeen rewrites the row, and a
        // row with no date always takes the day.
        if (lastSeen && *lastSeen > day)
            continue;
        directory.setCurrentRecord(found->second);
        directory.edit();
        auto record = tables::PendingRecord::current(directory);
        setEntry(directory, security, dayText);
        record.post();
    }
    // New codes are appended only after every existing row has been updated, in the order the
    // answer first named them.
    for (const SeenSecurity* security : added) {
        tables::PendingRecord record(directory);
        setEntry(directory, *security, dayText);
        record.post();
    }
}

void noteListing(tables::Table& directory, const std::vector<SeenSecurity>& listed)
{
    std::unordered_map<std::string, int> rows = rowsByCode(directory);
    for (const SeenSecurity& security : listed) {
        const auto found = rows.find(security.code);
        if (found == rows.end()) {
            tables::PendingRecord record(directory);
            setEntry(directory, security, {});
            directory.setText(DirectoryField::Kind, security.kind);
            directory.setText(DirectoryField::Industry, security.industry);
            record.post();
            // Recording the appended row lets a code repeated later in the same list edit that row
            // instead of appending again.
            rows.emplace(security.code, directory.recordCount() - 1);
            continue;
        }
        directory.setCurrentRecord(found->second);
        directory.edit();
        auto record = tables::PendingRecord::current(directory);
        // Only a row that no trading day has dated takes the list's name and market; setEntry
        // keeps its LastSeen empty. Kind is always replaced.
        if (!lastSeenAt(directory, found->second))
            setEntry(directory, security, {});
        directory.setText(DirectoryField::Kind, security.kind);
        // A list without the industry column says nothing of it.
        if (!security.industry.empty())
            directory.setText(DirectoryField::Industry, security.industry);
        record.post();
    }
}

std::optional<DirectoryEntry> entryOf(const tables::Table& directory, std::string_view code)
{
    const std::vector<int> rows = directory.findAll(DirectoryField::StockId, code);
    if (rows.empty())
        return std::nullopt;
    // A duplicated code resolves to its first row.
    const int row = rows.front();
    return DirectoryEntry{std::string(directory.text(row, DirectoryField::StockName)),
                          std::string(directory.text(row, DirectoryField::Market)), lastSeenAt(directory, row),
                          std::string(directory.text(row, DirectoryField::Kind))};
}

DirectoryFile::DirectoryFile(const std::filesystem::path& folder) : m_path(folder / "Securities")
{
}

tables::DerivedTable DirectoryFile::read() const
{
    // A fresh table is made on each call, so nothing read earlier is reused.
    return tables::readDerivedFile(tables::makeDirectoryTable(yearFirst), m_path);
}

std::optional<std::string> DirectoryFile::keepDay(std::chrono::sys_days day, const std::vector<SeenSecurity>& seen) const
{
    // The merge is handed to changeDerivedFile as a callback, so noteDay runs on the file's
    // contents as read at that moment. It does not run on anything this object holds.
    return tables::changeDerivedFile(tables::makeDirectoryTable(yearFirst), m_path,
                                     [&](tables::Table& directory) { noteDay(directory, day, seen); });
}

std::optional<std::string> DirectoryFile::keepListing(const std::vector<SeenSecurity>& listed) const
{
    return tables::changeDerivedFile(tables::makeDirectoryTable(yearFirst), m_path,
                                     [&](tables::Table& directory) { noteListing(directory, listed); });
}

}  // namespace watch
