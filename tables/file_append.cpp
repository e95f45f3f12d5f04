/*
 * Appends bytes to a file so that an interrupted append can be undone. A journal beside the file
 * records the file's inode and size before the write; the write is synced, and the journal is
 * removed after. cutUnfinishedAppend uses a leftover journal to truncate the file back to the
 * recorded size, and cutUnfinishedAppendTelling turns that cut into a message.
 */
#include "tables/file_append.h"

#include "tables/atomic_file.h"
#include "tables/cp950.h"
#include "tables/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {
namespace {

std::filesystem::path journalOf(const std::filesystem::path& path)
{
    return hiddenBeside(path, ".append");
}

// The journal is on disk before the first byte is added.
void writeJournal(const std::filesystem::path& path, const FileFingerprint& before)
{
    const std::filesystem::path journal = journalOf(path);
    const int descriptor = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throw cannotCreateFileError(journal, errno);
    try {
        // One line of inode and size with a space between, e.g. "1234 5000\n".
        writeAll(descriptor, journal, std::to_string(before.inode) + " " + std::to_string(before.size) + "\n");
        // The fsync puts the journal on disk before any appended byte, so a crash during the
        // append leaves the journal behind to cut it back.
        if (::fsync(descriptor) != 0)
            throw streamWriteError(journal, errno);
    } catch (...) {
        ::close(descriptor);
        std::filesystem::remove(journal);
        throw;
    }
    ::close(descriptor);
}

}  // namespace

FileFingerprint appendToFile(const std::filesystem::path& path, const FileFingerprint& expected, std::string_view bytes)
{
    writableFile(path);
    writeJournal(path, expected);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        std::filesystem::remove(journalOf(path));
        throw cannotCreateFileError(path, error);
    }
    try {
        writeAll(descriptor, path, bytes);
        if (::fsync(descriptor) != 0)
            throw streamWriteError(path, errno);
    } catch (...) {
        // Cuts back to the caller's recorded size, dropping a partial write. The result is ignored
        // because the original failure is what gets rethrown.
        [[maybe_unused]] const int cut = ::ftruncate(descriptor, static_cast<off_t>(expected.size));
        ::close(descriptor);
        std::filesystem::remove(journalOf(path));
        throw;
    }
    // Taken from the open descriptor, so it describes the file just written even if the path was
    // replaced meanwhile.
    const FileFingerprint after = entryOf(descriptor);
    ::close(descriptor);
    std::filesystem::remove(journalOf(path));
    return after;
}

std::uint64_t cutUnfinishedAppend(const std::filesystem::path& path)
{
    const std::filesystem::path journal = journalOf(path);
    std::ifstream in(journal);
    if (!in)
        return 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    const bool read = static_cast<bool>(in >> inode >> size);
    in.close();
    std::uint64_t cut = 0;
    const auto entry = entryOf(path);
    // A journal torn while written: the append had not begun. A file put in
    // place since (a save of the whole table) is not the one appended to.
    if (read && entry && entry->inode == inode && entry->size > size) {
        if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0)
            throw streamWriteError(path, errno);
        cut = entry->size - size;
    }
    std::filesystem::remove(journal);
    return cut;
}

std::optional<std::string> cutUnfinishedAppendTelling(const std::filesystem::path& path)
{
    const std::uint64_t cut = cutUnfinishedAppend(path);
    if (cut == 0)
        return std::nullopt;
    return toCp950("「" + path.string() + "」的最後 " + std::to_string(cut) + " 個位元組是一次中斷的附加，沒有寫完，已切除。");
}

}  // namespace tables
