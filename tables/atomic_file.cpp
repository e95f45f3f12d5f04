/*
 * Writes a file under a hidden temporary name that carries this process's id, beside the target,
 * and renames it into place only on commit. The constructor checks the file it will replace with
 * writableFile and copies that file's mode, owner and group onto the temporary. Each write adds
 * the bytes to a running hash and starts writeback; commit then fsyncs, closes and renames.
 * discard closes and unlinks the temporary; it runs on a failed write and from the destructor.
 * removeLeftTemporaries reads the process id back out of such names and deletes the files whose
 * writer has exited.
 */
#include "tables/atomic_file.h"

#include "tables/errors.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tables {
namespace {

constexpr std::string_view temporaryEnd = ".tmp";

// ".Trade.1234.tmp": hidden, and naming the process that writes it.
std::filesystem::path temporaryFor(const std::filesystem::path& path)
{
    // For "/data/Trade" written by process 1234 this gives "/data/.Trade.1234.tmp".
    return hiddenBeside(path, "." + std::to_string(::getpid()) + std::string(temporaryEnd));
}

// The process a temporary file of ours names; nothing for another file.
std::optional<pid_t> writerOf(const std::string& name)
{
    if (!name.starts_with('.') || !name.ends_with(temporaryEnd))
        return std::nullopt;
    // ".Trade.1234.tmp" leaves the stem ".Trade.1234" and the digits "1234". A dot at position 0
    // means the name has no part before the number, as in ".1234.tmp", and is rejected.
    const std::string stem = name.substr(0, name.size() - temporaryEnd.size());
    const std::size_t dot = stem.rfind('.');
    const std::string digits = dot == std::string::npos || dot == 0 ? std::string() : stem.substr(dot + 1);
    // At most nine digits, so stol cannot overflow and the value fits pid_t.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto pid = static_cast<pid_t>(std::stol(digits));
    // A pid of 0 is refused because kill(0, 0) would test the caller's process group, not one
    // process.
    return pid > 0 ? std::optional(pid) : std::nullopt;
}

}  // namespace

std::filesystem::path hiddenBeside(const std::filesystem::path& path, std::string_view suffix)
{
    // hiddenBeside("/data/Trade", ".idx") gives "/data/.Trade.idx".
    return path.parent_path() / ("." + path.filename().string() + std::string(suffix));
}

void writeAll(int descriptor, const std::filesystem::path& path, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        // An interrupted write is retried, and a partial write moves past the bytes taken. A zero
        // return sets no errno, so it is reported as ENOSPC.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw streamWriteError(path, written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::optional<struct stat> writableFile(const std::filesystem::path& path)
{
    struct stat status {};
    // A missing path or a non-regular file gives nullopt, so the constructor creates a fresh file
    // with umask-filtered 0666.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The check fails when no write bit is set in the mode, or when this process may not write the
    // file.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
        throw readOnlyFileError(path);
    return status;
}

AtomicFile::AtomicFile(std::filesystem::path path) : m_path(std::move(path)), m_temporary(temporaryFor(m_path))
{
    // The file replaced gives its mode, owner and group to the new one.
    const auto replaced = writableFile(m_path);
    // O_TRUNC empties a temporary left by an earlier process that had the same id.
    m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_descriptor < 0)
        throw cannotCreateFileError(m_path, errno);
    if (replaced) {
        // Owner and group only where this process may give them; the mode always.
        [[maybe_unused]] const int owned = ::fchown(m_descriptor, replaced->st_uid, replaced->st_gid);
        // When changing the owner is refused, this call still tries to set the group alone. Both
        // results are ignored, so a refusal keeps this process's ownership.
        [[maybe_unused]] const int grouped = ::fchown(m_descriptor, static_cast<uid_t>(-1), replaced->st_gid);
        ::fchmod(m_descriptor, replaced->st_mode & 07777);
    }
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    // After commit or an earlier discard the descriptor is -1, so the temporary, or the file it
    // became, is left alone.
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    ::unlink(m_temporary.c_str());
    m_descriptor = -1;
}

void AtomicFile::fail(int errorNumber)
{
    discard();
    throw streamWriteError(m_path, errorNumber);
}

void AtomicFile::write(std::string_view bytes)
{
    const std::size_t start = m_written;
    m_hash.add(bytes);
    try {
        writeAll(m_descriptor, m_path, bytes);
    } catch (...) {
        discard();
        throw;
    }
    m_written += bytes.size();
    // Start putting this part on disk now, so that the flush at the end
    // waits for little more than the last part.
    ::sync_file_range(m_descriptor, static_cast<off_t>(start), static_cast<off_t>(m_written - start),
                      SYNC_FILE_RANGE_WRITE);
}

FileFingerprint AtomicFile::commit()
{
    // Syncing before the rename means the name never points at content that is not yet on disk.
    if (::fsync(m_descriptor) != 0)
        fail(errno);
    FileFingerprint written = entryOf(m_descriptor);
    written.hash = m_hash.value();
    // With the descriptor already -1, the destructor will neither close it again nor unlink
    // anything.
    if (::close(std::exchange(m_descriptor, -1)) != 0)
        fail(errno);
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        throw cannotCreateFileError(m_path, error);
    }
    return written;
}

void removeLeftTemporaries(const std::filesystem::path& folder)
{
    std::error_code unreadable;
    // For an unreadable folder the error code is set and the loop runs zero times.
    for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
        const auto writer = writerOf(entry.path().filename().string());
        // Signal 0 only tests whether the process exists. ESRCH means it is gone. Any other
        // failure, such as EPERM for another user's process, keeps the file, as does a live
        // writer.
        if (writer && ::kill(*writer, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

}  // namespace tables
