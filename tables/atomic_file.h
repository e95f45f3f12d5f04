#pragma once

#include "tables/file_fingerprint.h"

#include <filesystem>
#include <string_view>

namespace tables {

// A file written under a temporary name beside its place and renamed into
// it only once complete on disk, so a failed write (a full disk, say) leaves
// any previous file as it was. Dropped uncommitted, it leaves nothing behind.
class AtomicFile {
public:
    // Fails with the create error naming path.
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Fails with the stream write error.
    void write(std::string_view bytes);
    // The file as it now stands in its place.
    FileFingerprint commit();

private:
    void discard();

    std::filesystem::path m_path;
    std::filesystem::path m_temporary;
    int m_descriptor = -1;
    std::size_t m_written = 0;
    ContentHash m_hash;
};

}  // namespace tables
