#pragma once

#include "tables/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace watch {

// What a person types for a security, as the window and the commands take
// it (UTF-8).

// Blanks trimmed, full-width letters, digits and blanks made half-width,
// letters upper-cased: "００６７９b " is 00679B.
std::string cleanCode(std::string_view typed);

// The entries of a pasted column or row: lines, tabs, commas or blanks
// between them, each cleaned; empty ones dropped.
std::vector<std::string> entriesIn(std::string_view text);

// The code an entry stands for in the directory (code page 950): the code
// itself when the directory knows it, else the one security whose name is
// exactly the entry; nothing for an entry the directory does not know.
std::optional<std::string> codeFor(std::string_view entry, const tables::Table& directory);

}  // namespace watch
