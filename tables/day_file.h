#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tables {

// A file that grows by whole dates, a line per security (the day's chips):
// a date is appended, the years before it never written again, and nothing
// is ever edited in it, so another writer's dates need no merging.

// What appending a date came to.
struct DayAppend {
    std::optional<std::string> notice;  // what to tell the user (code page 950)
    bool startedAgain = false;          // the file was set aside and begun anew
};

// Appends lines (each ending in CRLF) under the folder's save lock: a torn
// tail of a killed append is cut back first, a new file begins with the
// header line, and a file whose first line is not that header is set aside
// beside itself, its bytes kept, and begun anew, since lines appended to it
// would stand under columns that are not theirs. Throws as the write fails.
DayAppend appendDayLines(const std::filesystem::path& path, std::string_view header, std::string_view lines);

}  // namespace tables
