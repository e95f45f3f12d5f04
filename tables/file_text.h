#pragma once

#include "tables/file_fingerprint.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace tables {

// How many chunks a file of so many bytes is read in, side by side on a
// thread each: one per core, and one for a small file, where a thread would
// cost more than it saves.
std::size_t chunkCount(std::size_t bytes);

// The whole of a file, read into memory of its own: mapped instead, the file
// cut short by another program during the read would crash this one. A file
// cut short since it was looked at reads as short.
class FileText {
public:
    explicit FileText(const std::filesystem::path& path);

    std::string_view text() const { return {m_memory.get(), m_size}; }
    // Of the file as it was read.
    const FileFingerprint& fingerprint() const { return m_fingerprint; }

    // Gives back the pages wholly between from and to once they span enough
    // to be worth a call, and says where the pages not given back start:
    // records hold copies of their values, and a text that stayed in memory
    // as the table grows would double what reading it costs.
    const char* release(const char* from, const char* to) const;

private:
    struct Unmap {
        std::size_t size;
        void operator()(char* memory) const;
    };

    void readAll(int descriptor, std::size_t size, const std::filesystem::path& path);

    std::unique_ptr<char, Unmap> m_memory{nullptr, Unmap{0}};
    std::size_t m_size = 0;
    FileFingerprint m_fingerprint;
};

}  // namespace tables
