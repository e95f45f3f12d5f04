/*
 * Reads the files rebuilt from exchange data so that damage costs only itself. readDerived opens a
 * file into a table and keeps the records when only some lines failed; otherwise it empties the
 * table and sets the file aside. openDerivedFile and readDerivedFile pass on its notice.
 * changeDerivedFile plugs the same reading into changeSharedFile and copies a partly read file
 * aside before the change is written.
 */
#include "tables/derived_file.h"

#include "tables/cp950.h"
#include "tables/shared_file.h"
#include "tables/table_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace tables {
namespace {


// Moves the file aside unless another writer replaced it since it was read.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& path, const FileFingerprint& read)
{
    const auto entry = entryOf(path);
    // A file that is gone, or was replaced by another writer since the read, is left where it is;
    // the caller then reports treating it as absent.
    if (!entry || !entry->sameEntryAs(read))
        return std::nullopt;
    const std::filesystem::path aside = setAsideName(path);
    std::error_code failed;
    std::filesystem::rename(path, aside, failed);
    return failed ? std::nullopt : std::optional(aside);
}

// What a reading of a derived file says, and whether it skipped lines the
// table serves without.
struct DerivedReading {
    std::optional<std::string> notice;
    bool linesSkipped = false;
};

DerivedReading readDerived(Table& table, const std::filesystem::path& path)
{
    const auto reading = openTableFile(table, path);
    // No file at all and a file read whole both give no notice.
    if (!reading || reading->whole())
        return {};
    // Lines count as merely skipped only with a header and at least one record read; a file with
    // no usable record is handled as unreadable.
    if (reading->hasHeader && table.recordCount() > 0)
        return {problemsText(path, reading->problems) + toCp950("。這些行已略過，其餘照常使用。"), true};
    // Closing and opening again leaves the table without the partial reading's records, as if
    // there were no file.
    table.close();
    table.open();
    const std::string unreadable = toCp950("「" + path.string() + "」無法讀取");
    if (const auto aside = setAside(path, reading->file))
        return {unreadable + toCp950("，已改名為「" + aside->filename().string() + "」保留，下次收集時重建。"), false};
    return {unreadable + toCp950("，暫且當作沒有這個檔案。"), false};
}

}  // namespace

std::filesystem::path setAsideName(const std::filesystem::path& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path aside = path;
    aside += std::string(".damaged-") + stamp;
    // Two set-asides within the same second would share the stamp; the process id then tells them
    // apart.
    if (std::filesystem::exists(aside))
        aside += "-" + std::to_string(::getpid());
    return aside;
}

std::optional<std::string> openDerivedFile(Table& table, const std::filesystem::path& path)
{
    return readDerived(table, path).notice;
}

DerivedTable readDerivedFile(Table empty, const std::filesystem::path& path)
{
    auto notice = openDerivedFile(empty, path);
    return {std::move(empty), std::move(notice)};
}

std::optional<std::string> changeDerivedFile(Table empty, const std::filesystem::path& path,
                                             const std::function<void(Table&)>& change)
{
    std::optional<std::string> notice;
    // Written again, the file would lose the lines the reading skipped: a
    // copy of it as it was keeps their bytes.
    const auto read = [&](Table& table) {
        DerivedReading reading = readDerived(table, path);
        notice = reading.notice;
        if (!reading.linesSkipped)
            return;
        const std::filesystem::path copy = setAsideName(path);
        // Copied rather than moved, so the file stays in place for the change that follows.
        std::filesystem::copy_file(path, copy);
        *notice += toCp950("原檔已另存為「" + copy.filename().string() + "」。");
    };
    changeSharedFile(
        empty, path, read,
        [&](Table& table) {
            change(table);
            return true;
        });
    return notice;
}

}  // namespace tables
