#pragma once

#include "tables/table.h"

#include <filesystem>
#include <functional>

namespace tables {

// The one way a file that several writers share (the window, a range, a job
// from cron, --list-add) is changed: under its folder's save lock, the file
// as it is now is read into table, changed, and replaced whole, so that what
// another writer saved meanwhile stays. read throws when the file must not
// be rewritten; change returns false when there is nothing to write. Returns
// whether the file was written.
bool changeSharedFile(Table& table, const std::filesystem::path& path, const std::function<void(Table&)>& read,
                      const std::function<bool(Table&)>& change);

}  // namespace tables
