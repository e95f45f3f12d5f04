/*
 * Describes a file's state in two ways: entryFrom turns a stat result into device, inode, size and
 * modification time with hash 0, and fingerprintOf adds an XXH3 64-bit hash of the file's bytes.
 * ContentHash owns one streaming state, reset when built, fed by add and read by value.
 */
#include "tables/file_fingerprint.h"

#include "tables/at_scope_end.h"
#include "tables/errors.h"

#include <xxhash.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {
namespace {

FileFingerprint entryFrom(const struct stat& status)
{
    // The time becomes one count of nanoseconds, so 3 s and 250 ns give 3000000250; the hash is
    // left 0.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec, 0};
}

}  // namespace

ContentHash::ContentHash() : m_state(XXH3_createState())
{
    if (!m_state)
        throw std::bad_alloc();
    XXH3_64bits_reset(m_state);
}

ContentHash::~ContentHash()
{
    XXH3_freeState(m_state);
}

void ContentHash::add(std::string_view bytes)
{
    XXH3_64bits_update(m_state, bytes.data(), bytes.size());
}

std::uint64_t ContentHash::value() const
{
    return XXH3_64bits_digest(m_state);
}

std::uint64_t contentHashOf(std::string_view bytes)
{
    return XXH3_64bits(bytes.data(), bytes.size());
}

FileFingerprint entryOf(int descriptor)
{
    struct stat status {};
    ::fstat(descriptor, &status);
    return entryFrom(status);
}

std::optional<FileFingerprint> entryOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return entryFrom(status);
}

std::optional<FileFingerprint> fingerprintOf(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // Only a missing file counts as no file; any other open error throws, naming the path.
        if (errno == ENOENT)
            return std::nullopt;
        throw cannotOpenFileError(path, errno);
    }
    const AtScopeEnd closeAtEnd([&] { ::close(descriptor); });
    // The entry is taken from the open descriptor, so it describes the file whose bytes are hashed
    // even if the path is replaced meanwhile.
    FileFingerprint fingerprint = entryOf(descriptor);
    ContentHash hash;
    const auto buffer = std::make_unique<char[]>(1 << 20);
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.get(), 1 << 20);
        // A read cut short by a signal is retried.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw cannotOpenFileError(path, errno);
        if (count == 0)
            break;
        hash.add({buffer.get(), static_cast<std::size_t>(count)});
    }
    fingerprint.hash = hash.value();
    return fingerprint;
}

}  // namespace tables
