#pragma once

#include "tables/file_fingerprint.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <string_view>

namespace tables {

// A file written under a temporary name beside its place and renamed into
// it only once complete on disk, so a failed write (a full disk, say) leaves
// any previous file as it was. Dropped uncommitted, it leaves nothing behind;
// a process killed meanwhile leaves its temporary file, which the next run
// removes (removeLeftTemporaries). The new file keeps the mode, owner and
// group of the one it replaces, as far as this process may set them.
class AtomicFile {
public:
    // Fails with the create error naming path, or, for a file its owner
    // made read-only, with the read-only error.
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Fails with the stream write error naming the file and the cause.
    void write(std::string_view bytes);
    // The file as it now stands in its place.
    FileFingerprint commit();

private:
    void discard();
    [[noreturn]] void fail(int errorNumber);

    std::filesystem::path m_path;
    std::filesystem::path m_temporary;
    int m_descriptor = -1;
    std::size_t m_written = 0;
    ContentHash m_hash;
};

// ".NAME<suffix>" beside path: the program's own files about a file, out of
// the user's sight (a temporary copy, an append's journal, an index).
std::filesystem::path hiddenBeside(const std::filesystem::path& path, std::string_view suffix);

// Writes the whole of bytes to descriptor, or fails with the stream write
// error naming path and the cause.
void writeAll(int descriptor, const std::filesystem::path& path, std::string_view bytes);

// The file at path, when there is one: a file no one may write is the
// owner's to keep as it is, and fails with the read-only error.
std::optional<struct stat> writableFile(const std::filesystem::path& path);

// Removes the temporary files that runs no longer alive left in folder.
void removeLeftTemporaries(const std::filesystem::path& folder);

}  // namespace tables
