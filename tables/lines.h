#pragma once

#include <string_view>
#include <vector>

namespace tables {

// Cuts text into lines at CR LF, a lone CR and a lone LF (LF CR is two
// breaks); a break at the very end makes no empty last line, and a NUL byte
// ends the text. The lines point into text.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace tables
