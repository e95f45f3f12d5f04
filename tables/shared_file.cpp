/*
 * Under one FolderLock held for the whole call, read, change and write run in that order; a false
 * change returns before anything is written.
 */
#include "tables/shared_file.h"

#include "tables/folder_lock.h"
#include "tables/table_file.h"

namespace tables {

bool changeSharedFile(Table& table, const std::filesystem::path& path, const std::function<void(Table&)>& read,
                      const std::function<bool(Table&)>& change)
{
    const FolderLock lock(path.parent_path());
    read(table);
    if (!change(table))
        return false;
    writeTableFile(table, path);
    return true;
}

}  // namespace tables
