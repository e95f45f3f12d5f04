#pragma once

#include "tables/table.h"

#include <filesystem>

namespace tables {

// The trade table's file, "Trade": written and read with the volumes in
// their plain forms, since numbers with thousands separators would not read
// back. The grid hears of the table once the formats are back.

// Replaces the file atomically; a failed save leaves the previous file.
void saveTradeFile(Table& trades, const std::filesystem::path& file);

// Replaces the trade table with the file's records. The table ends up open,
// with what was read or empty, however the reading ends; no file is an
// empty table.
void openTradeFile(Table& trades, const std::filesystem::path& file);

}  // namespace tables
