#include "tables/file_text.h"

#include "tables/at_scope_end.h"
#include "tables/errors.h"
#include "tables/side_by_side.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tables {
namespace {

struct ReadOutcome {
    std::size_t count;
    int error;
};

// Up to size bytes from offset on, fewer at the end of the file.
ReadOutcome readBytes(int descriptor, char* into, std::size_t offset, std::size_t size)
{
    std::size_t count = 0;
    while (count < size) {
        const ssize_t read = ::pread(descriptor, into + count, size - count, static_cast<off_t>(offset + count));
        if (read > 0)
            count += static_cast<std::size_t>(read);
        else if (read == 0)
            break;
        else if (errno != EINTR)
            return {count, errno};
    }
    return {count, 0};
}

}  // namespace

std::size_t chunkCount(std::size_t bytes)
{
    constexpr std::size_t leastBytesPerChunk = 4 << 20;
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(bytes / leastBytesPerChunk, 1, cores);
}

FileText::FileText(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw cannotOpenFileError(path, errno);
    const AtScopeEnd closeAtEnd([&] { ::close(descriptor); });
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw cannotOpenFileError(path, errno);
    if (S_ISDIR(status.st_mode))
        throw cannotOpenFileError(path, EISDIR);
    if (status.st_size > 0)
        readAll(descriptor, static_cast<std::size_t>(status.st_size), path);
    m_fingerprint = entryOf(descriptor);
    m_fingerprint.hash = contentHashOf(text());
}

void FileText::Unmap::operator()(char* memory) const
{
    ::munmap(memory, size);
}

// Into a mapping of its own, so that its pages can be given back as they
// are read, in as many chunks side by side as the records are read in.
void FileText::readAll(int descriptor, std::size_t size, const std::filesystem::path& path)
{
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw cannotOpenFileError(path, errno);
    m_memory = {static_cast<char*>(memory), Unmap{size}};
    ::madvise(memory, size, MADV_HUGEPAGE);  // a page at a time, the copy would cost twice as much

    const std::size_t chunks = chunkCount(size);
    const auto readChunk = [&](std::size_t chunk) {
        const std::size_t first = size * chunk / chunks;
        return readBytes(descriptor, m_memory.get() + first, first, size * (chunk + 1) / chunks - first);
    };
    const std::vector<ReadOutcome> outcomes = sideBySide(chunks, readChunk);
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        if (outcomes[chunk].error != 0)
            throw cannotOpenFileError(path, outcomes[chunk].error);
        m_size += outcomes[chunk].count;
        if (m_size < size * (chunk + 1) / chunks)
            break;
    }
}

const char* FileText::release(const char* from, const char* to) const
{
    constexpr std::size_t releaseStep = 8 << 20;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(to) / page * page;
    if (end < start + releaseStep)
        return from;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    return reinterpret_cast<const char*>(end);
}

}  // namespace tables
