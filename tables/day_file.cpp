#include "tables/day_file.h"

#include "tables/atomic_file.h"
#include "tables/cp950.h"
#include "tables/derived_file.h"
#include "tables/file_append.h"
#include "tables/folder_lock.h"

#include <fstream>

namespace tables {
namespace {

bool startsWithLine(const std::filesystem::path& path, const std::string& line)
{
    std::ifstream in(path, std::ios::binary);
    std::string start(line.size(), '\0');
    return in.read(start.data(), static_cast<std::streamsize>(start.size())) && start == line;
}

void writeNewFile(const std::filesystem::path& path, const std::string& headerLine, std::string_view lines)
{
    AtomicFile file(path);
    file.write(headerLine);
    file.write(lines);
    file.commit();
}

}  // namespace

DayAppend appendDayLines(const std::filesystem::path& path, std::string_view header, std::string_view lines)
{
    const FolderLock lock(path.parent_path());
    DayAppend append;
    append.notice = cutUnfinishedAppendTelling(path);
    const std::string headerLine = std::string(header) + "\r\n";
    const auto entry = entryOf(path);
    if (entry && startsWithLine(path, headerLine)) {
        appendToFile(path, *entry, lines);
        return append;
    }
    if (entry) {
        const std::filesystem::path aside = setAsideName(path);
        std::filesystem::rename(path, aside);
        append.notice = append.notice.value_or("") +
                        toCp950("「" + path.string() + "」的第一行不是它的標題列，已改名為「" +
                                aside.filename().string() + "」保留，重新開始這個檔案。");
        append.startedAgain = true;
    }
    writeNewFile(path, headerLine, lines);
    return append;
}

}  // namespace tables
