#pragma once

#include "tables/file_fingerprint.h"
#include "tables/table.h"

#include <filesystem>
#include <optional>

namespace tables {

// A table kept as a file holds it, while other writers may replace the
// file: read again only when the file's entry changed, so that asking
// often costs a look at the directory. No file is an empty table.
class FollowedTableFile {
public:
    FollowedTableFile(Table table, std::filesystem::path path);

    // Fails as reading the file fails.
    const Table& current();

private:
    Table m_table;
    std::filesystem::path m_path;
    std::optional<std::optional<FileFingerprint>> m_readEntry;  // the entry last read; nothing before the first read
};

}  // namespace tables
