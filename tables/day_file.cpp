/*
 * Appends a day's lines to a file under the folder lock, after cutting back any torn tail of an
 * interrupted append. A file that already begins with the header line is extended in place.
 * Otherwise the header and lines go into a fresh file that replaces it on commit, and an existing
 * file with another first line is renamed aside just before.
 */
#include "tables/day_file.h"

#include "tables/atomic_file.h"
#include "tables/cp950.h"
#include "tables/derived_file.h"
#include "tables/errors.h"
#include "tables/file_append.h"
#include "tables/folder_lock.h"

#include <fstream>

namespace tables {
namespace {

bool startsWithLine(const std::filesystem::path& path, const std::string& line)
{
    std::ifstream in(path, std::ios::binary);
    std::string start(line.size(), '\0');
    // Reads exactly the header line's length, so a file shorter than the header fails the read and
    // counts as not starting with it.
    return in.read(start.data(), static_cast<std::streamsize>(start.size())) && start == line;
}

}  // namespace

DayAppend appendDayLines(const std::filesystem::path& path, std::string_view header, std::string_view lines)
{
    // The lock is held from the cut through the commit, so no other saver changes the file between
    // the check and the write.
    const FolderLock lock(path.parent_path());
    DayAppend append;
    append.notice = cutUnfinishedAppendTelling(path);
    const std::string headerLine = std::string(header) + "\r\n";
    const auto entry = entryOf(path);
    if (entry && startsWithLine(path, headerLine)) {
        appendToFile(path, *entry, lines);
        return append;
    }
    // Made before the old file goes aside: it takes that file's mode, and
    // refuses a file its owner made read-only.
    AtomicFile file(path);
    file.write(headerLine);
    file.write(lines);
    if (entry) {
        const std::filesystem::path aside = setAsideName(path);
        std::error_code failed;
        std::filesystem::rename(path, aside, failed);
        if (failed)
            throw Error(toCp950("無法把「" + path.string() + "」改名為「" + aside.string() + "」：" + failed.message()));
        append.notice = append.notice.value_or("") +
                        toCp950("「" + path.string() + "」的第一行不是它的標題列，已改名為「" +
                                aside.filename().string() + "」保留，重新開始這個檔案。");
        append.startedAgain = true;
    }
    file.commit();
    return append;
}

}  // namespace tables
