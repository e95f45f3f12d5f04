#pragma once

#include "tables/table.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tables {

// The files the program rebuilds from the exchanges' answers ("Securities",
// "Events"): what reads of them serves, and what does not costs only itself.

// Where a damaged file is set aside beside itself:
// "Securities.damaged-20261213-104512", the time telling one from the next.
std::filesystem::path setAsideName(const std::filesystem::path& path);

// Replaces table's records with the file's: a line that does not read is
// skipped. A file that does not read at all (no header line, random bytes)
// is set aside beside itself under a name that says so, its bytes kept,
// and the table is left empty as if there were no file, so that the next
// collect rebuilds it. No file is an empty table. Returns what to tell the
// user (code page 950), nothing when the file read whole or was not there.
std::optional<std::string> openDerivedFile(Table& table, const std::filesystem::path& path);

// A derived table as read, with what to tell the user of its file.
struct DerivedTable {
    Table table;
    std::optional<std::string> notice;
};

// Reads the file into the empty table given, as openDerivedFile.
DerivedTable readDerivedFile(Table empty, const std::filesystem::path& path);

// Every change of a derived file, as changeSharedFile makes it, the file
// read as openDerivedFile reads it into the empty table given; a file whose
// reading skipped lines is first copied aside as it was, so that the bytes
// of those lines outlive the write. Returns the notice of the reading;
// throws as the write fails.
std::optional<std::string> changeDerivedFile(Table empty, const std::filesystem::path& path,
                                             const std::function<void(Table&)>& change);

}  // namespace tables
