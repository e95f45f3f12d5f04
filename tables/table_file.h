#pragma once

#include "tables/file_fingerprint.h"
#include "tables/file_text.h"
#include "tables/table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tables {

// The tab-delimited text form of a table: a header line of field names, then
// one line per record, code page 950 bytes, CR LF line ends.

// A line of a file that did not read as a record of the table.
struct LineProblem {
    std::size_t line;   // from 1, the header line being 1
    std::string cause;  // code page 950
};

// What a reading came to. A file read whole can be written back without
// losing anything; one with problems must not be, since writing it would
// drop or change what the reading skipped.
struct TableFileReading {
    FileFingerprint file;
    std::vector<LineProblem> problems;  // in line order
    bool hasHeader = true;              // line 1 names the table's first field
    std::string headerLine;             // line 1 as it stands, without its line break

    bool whole() const { return problems.empty(); }
};

// Replaces the file only once the new one is complete on disk, so a failed
// write leaves the previous file as it was. A closed table writes nothing.
// Returns the file written.
std::optional<FileFingerprint> writeTableFile(Table& table, const std::filesystem::path& path);

// The header line writeTableFile writes, without its line break; and the
// lines of the records from first to end, each with its break: what an
// append adds to a file of that header.
std::string tableHeaderLine(const Table& table);
std::string tableLines(const Table& table, int first, int end);

// Replaces the table's records with those of the file's lines that read; a
// line that does not is skipped, or kept with its missing values empty, and
// named among the problems. A file without lines changes nothing. Fails
// only when the file cannot be read at all. The file is read a block at a
// time (tests make the blocks small).
TableFileReading readTableFile(Table& table, const std::filesystem::path& path,
                               std::size_t blockBytes = FileBlocks::defaultBlockBytes);

// The same for a file that may not be there yet: the table ends up open,
// with what was read or empty, however the reading ends; no file is an empty
// table. Returns the reading, nothing when there was no file.
std::optional<TableFileReading> openTableFile(Table& table, const std::filesystem::path& path);

// The problems in a few words for the user, naming the file and the first
// lines (code page 950).
std::string problemsText(const std::filesystem::path& path, const std::vector<LineProblem>& problems);

// Fails, saying what to do, unless the reading was whole: for every command
// that would write over the user's own file.
void requireWhole(const std::filesystem::path& path, const TableFileReading& reading);

}  // namespace tables
