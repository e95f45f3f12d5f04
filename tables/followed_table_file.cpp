#include "tables/followed_table_file.h"

#include "tables/derived_file.h"

namespace tables {

FollowedTableFile::FollowedTableFile(Table table, std::filesystem::path path)
    : m_table(std::move(table)), m_path(std::move(path))
{
}

const Table& FollowedTableFile::current()
{
    // The entry before the read: a file replaced meanwhile is read again next time.
    const std::optional<FileFingerprint> entry = entryOf(m_path);
    if (!m_readEntry || !sameEntry(*m_readEntry, entry)) {
        m_readEntry.reset();
        m_notice = openDerivedFile(m_table, m_path);
        m_readEntry = entry;
    }
    return m_table;
}

}  // namespace tables
