#pragma once

#include "tables/file_fingerprint.h"
#include "tables/table.h"

#include <filesystem>
#include <optional>

namespace tables {

// The tab-delimited text form of a table: a header line of field names, then
// one line per record, code page 950 bytes, CR LF line ends.

// Replaces the file only once the new one is complete on disk, so a failed
// write leaves the previous file as it was. A closed table writes nothing.
// Returns the file written.
std::optional<FileFingerprint> writeTableFile(Table& table, const std::filesystem::path& path);

// Replaces the table's records with the file's. A file without lines changes
// nothing; after a conversion error the records of the lines before stay.
// Returns the file as it was read.
FileFingerprint readTableFile(Table& table, const std::filesystem::path& path);

// The same for a file that may not be there yet: the table ends up open,
// with what was read or empty, however the reading ends; no file is an empty
// table. Returns the file as read, nothing when there was none.
std::optional<FileFingerprint> openTableFile(Table& table, const std::filesystem::path& path);

}  // namespace tables
