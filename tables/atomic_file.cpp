#include "tables/atomic_file.h"

#include "tables/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tables {

AtomicFile::AtomicFile(std::filesystem::path path)
    : m_path(std::move(path)),
      m_temporary(m_path.parent_path() / ("." + m_path.filename().string() + "." + std::to_string(::getpid()) + ".tmp"))
{
    m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_descriptor < 0)
        throw cannotCreateFileError(m_path, errno);
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    ::unlink(m_temporary.c_str());
    m_descriptor = -1;
}

void AtomicFile::write(std::string_view bytes)
{
    const std::size_t start = m_written;
    m_hash.add(bytes);
    while (!bytes.empty()) {
        const ssize_t count = ::write(m_descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            discard();
            throw streamWriteError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
        m_written += static_cast<std::size_t>(count);
    }
    // Start putting this part on disk now, so that the flush at the end
    // waits for little more than the last part.
    ::sync_file_range(m_descriptor, static_cast<off_t>(start), static_cast<off_t>(m_written - start),
                      SYNC_FILE_RANGE_WRITE);
}

FileFingerprint AtomicFile::commit()
{
    const bool flushed = ::fsync(m_descriptor) == 0;
    FileFingerprint written = entryOf(m_descriptor);
    written.hash = m_hash.value();
    const bool closed = ::close(std::exchange(m_descriptor, -1)) == 0;
    if (!flushed || !closed) {
        ::unlink(m_temporary.c_str());
        throw streamWriteError();
    }
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        throw cannotCreateFileError(m_path, error);
    }
    return written;
}

}  // namespace tables
