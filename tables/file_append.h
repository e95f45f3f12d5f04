#pragma once

#include "tables/file_fingerprint.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tables {

// Adding a day to a file of years without writing the years again. A kill at
// any moment leaves the file as it was, or with every byte added, or with a
// torn tail that a journal beside it (".NAME.append": the file's inode and
// size before) names until the bytes are on disk; the next writer cuts the
// file back to that size before anything else. Both run under the folder's
// save lock.

// Appends bytes to the file, which must still be the entry expected; returns
// the file's entry after (its hash unknown, 0). A file no one may write is
// refused; a write that fails cuts the file back and names the cause.
FileFingerprint appendToFile(const std::filesystem::path& path, const FileFingerprint& expected, std::string_view bytes);

// Cuts back what a killed append left; returns how many bytes were cut.
std::uint64_t cutUnfinishedAppend(const std::filesystem::path& path);
// The same, saying what was cut back in the user's words (code page 950).
std::optional<std::string> cutUnfinishedAppendTelling(const std::filesystem::path& path);

}  // namespace tables
