#pragma once

#include "tables/file_fingerprint.h"
#include "tables/table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tables {

// A derived table kept as a file holds it, while other writers may replace
// the file: read again only when the file's entry changed, so that asking
// often costs a look at the directory. No file is an empty table, and what
// reads of a damaged one serves (see openDerivedFile).
class FollowedTableFile {
public:
    FollowedTableFile(Table table, std::filesystem::path path);

    // Fails only when the file cannot be read at all.
    const Table& current();
    // What to tell the user of the file's last reading, once.
    std::optional<std::string> takeNotice() { return std::exchange(m_notice, std::nullopt); }

private:
    Table m_table;
    std::filesystem::path m_path;
    std::optional<std::optional<FileFingerprint>> m_readEntry;
    std::optional<std::string> m_notice;  // the entry last read; nothing before the first read
};

}  // namespace tables
