#include "tables/file_text.h"

#include "tables/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {

FileBlocks::FileBlocks(const std::filesystem::path& path, std::size_t blockBytes) : m_path(path)
{
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_descriptor < 0)
        throw cannotOpenFileError(path, errno);
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(m_descriptor);
        throw cannotOpenFileError(path, error);
    }
    m_fileSize = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    // A byte more than a small file holds, so that one read finds its end.
    m_blockBytes = std::min(blockBytes, m_fileSize + 1);
    for (Buffer* buffer : {&m_given, &m_reading})
        allocate(*buffer, m_blockBytes);
    startReading();
}

FileBlocks::~FileBlocks()
{
    if (m_pending.valid())
        m_pending.wait();
    ::close(m_descriptor);
}

void FileBlocks::allocate(Buffer& buffer, std::size_t capacity)
{
    buffer.bytes = std::make_unique_for_overwrite<char[]>(capacity + padding);
    buffer.capacity = capacity;
}

void FileBlocks::readInto(Buffer& buffer)
{
    while (buffer.size < buffer.capacity) {
        const ssize_t read = ::pread(m_descriptor, buffer.bytes.get() + buffer.size, buffer.capacity - buffer.size,
                                     static_cast<off_t>(m_offset));
        if (read == 0) {
            buffer.endOfFile = true;
            break;
        }
        if (read < 0) {
            if (errno == EINTR)
                continue;
            throw cannotOpenFileError(m_path, errno);
        }
        m_hash.add({buffer.bytes.get() + buffer.size, static_cast<std::size_t>(read)});
        buffer.size += static_cast<std::size_t>(read);
        m_offset += static_cast<std::size_t>(read);
    }
    // Whatever the padding holds reads the same every time.
    std::memset(buffer.bytes.get() + buffer.size, 0, padding);
}

// A small file is read at once: a thread would cost more than it saves.
void FileBlocks::startReading()
{
    const auto policy = m_fileSize > m_blockBytes ? std::launch::async : std::launch::deferred;
    m_pending = std::async(policy, [this] { readInto(m_reading); });
}

void FileBlocks::grow(Buffer& buffer)
{
    const std::unique_ptr<char[]> bytes = std::move(buffer.bytes);
    allocate(buffer, buffer.capacity * 2);
    std::memcpy(buffer.bytes.get(), bytes.get(), buffer.size);
}

std::string_view FileBlocks::next()
{
    if (m_done)
        return {};
    m_pending.get();
    std::swap(m_given, m_reading);
    const char* lastFeed = nullptr;
    // A line longer than a block makes the block longer.
    while (!m_given.endOfFile && !(lastFeed = static_cast<const char*>(::memrchr(m_given.bytes.get(), '\n', m_given.size)))) {
        grow(m_given);
        readInto(m_given);
    }
    const std::size_t end = m_given.endOfFile ? m_given.size : static_cast<std::size_t>(lastFeed + 1 - m_given.bytes.get());
    if (m_given.endOfFile) {
        m_done = true;
        m_fingerprint = entryOf(m_descriptor);
        m_fingerprint.hash = m_hash.value();
    } else {
        // What follows the last line feed starts the next block.
        const std::size_t carried = m_given.size - end;
        // The buffers are kept, as fresh memory costs a fault a page.
        if (carried > m_reading.capacity / 2)
            allocate(m_reading, carried * 2);
        std::memcpy(m_reading.bytes.get(), m_given.bytes.get() + end, carried);
        m_reading.size = carried;
        m_reading.endOfFile = false;
        startReading();
    }
    return {m_given.bytes.get(), end};
}

void FileBlocks::skipRest()
{
    while (!next().empty()) {
    }
}

}  // namespace tables
