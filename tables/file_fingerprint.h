#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

struct XXH3_state_s;

namespace tables {

// What tells one state of a file from another: where it sits on disk (every
// save of ours puts a new file in place), its size and time, and a hash of
// its bytes for when those change but the bytes do not.
struct FileFingerprint {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t hash = 0;

    // The same file as far as the directory tells, without reading it.
    bool sameEntryAs(const FileFingerprint& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

// The same entry, or no file either time.
inline bool sameEntry(const std::optional<FileFingerprint>& a, const std::optional<FileFingerprint>& b)
{
    return a && b ? a->sameEntryAs(*b) : a.has_value() == b.has_value();
}

// A hash of bytes, also built a part at a time.
class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    XXH3_state_s* m_state;
};

std::uint64_t contentHashOf(std::string_view bytes);

// The entry of an open file, without its hash.
FileFingerprint entryOf(int descriptor);
// The file's entry as the directory gives it now; nothing when there is no
// such file, or something else stands in its place (a folder, say).
std::optional<FileFingerprint> entryOf(const std::filesystem::path& path);
// Entry and hash of the file as it is now; nothing when there is no such file.
// Fails with the open error naming the file.
std::optional<FileFingerprint> fingerprintOf(const std::filesystem::path& path);

}  // namespace tables
