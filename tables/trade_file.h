#pragma once

#include "tables/table.h"
#include "tables/table_file.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tables {

// The trade table's file, "Trade": written and read with the volumes in
// their plain forms, since numbers with thousands separators would not read
// back. The grid hears of the table once the formats are back.

// Replaces the file atomically; a failed save leaves the previous file.
// Returns the file written; nothing for a closed table, which writes nothing.
std::optional<FileFingerprint> saveTradeFile(Table& trades, const std::filesystem::path& file);

// The header line and the lines of records first..end, as saveTradeFile
// writes them: what an append adds.
std::string tradeHeaderLine(Table& trades);
std::string tradeLines(Table& trades, int first, int end);

// Replaces the trade table with the file's records, as openTableFile.
std::optional<TableFileReading> openTradeFile(Table& trades, const std::filesystem::path& file);

}  // namespace tables
