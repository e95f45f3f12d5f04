#pragma once

#include "tables/file_fingerprint.h"

#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string_view>

namespace tables {

// A file read a block at a time into memory of its own, each block ending
// just after a line feed, the last one at the end of the file. A line starts
// after every line feed, so blocks split into lines as the whole file
// would; and a reading holds two blocks of the file instead of all of it,
// which for twenty years of quotes is the difference between fitting a
// desktop and not. The next block is read while the caller works on this
// one. Read, not mapped: a file cut short by another program during the
// read would crash this one; it reads as short.
class FileBlocks {
public:
    static constexpr std::size_t defaultBlockBytes = 64 << 20;
    // Bytes past the end of every block that are ours to read, of no
    // meaning: a value at the block's end can be read by the word.
    static constexpr std::size_t padding = 16;

    explicit FileBlocks(const std::filesystem::path& path, std::size_t blockBytes = defaultBlockBytes);
    ~FileBlocks();
    FileBlocks(const FileBlocks&) = delete;
    FileBlocks& operator=(const FileBlocks&) = delete;

    std::size_t fileSize() const { return m_fileSize; }
    // The next block, valid until the next call and followed by padding;
    // empty once the file is all read.
    std::string_view next();
    // The block last given ends the file.
    bool atEnd() const { return m_done; }
    // Reads the rest, for the fingerprint alone.
    void skipRest();
    // Of the file as it was read, once next() gave an empty block.
    const FileFingerprint& fingerprint() const { return m_fingerprint; }

private:
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t size = 0;
        bool endOfFile = false;
    };

    void readInto(Buffer& buffer);
    void startReading();
    static void allocate(Buffer& buffer, std::size_t capacity);
    void grow(Buffer& buffer);

    std::filesystem::path m_path;
    int m_descriptor = -1;
    std::size_t m_fileSize = 0;
    std::size_t m_blockBytes;
    std::size_t m_offset = 0;  // of the next byte to read
    Buffer m_given;            // the block last given, and what follows it
    Buffer m_reading;          // filled ahead
    std::future<void> m_pending;
    bool m_done = false;
    ContentHash m_hash;
    FileFingerprint m_fingerprint;
};

}  // namespace tables
