#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tables {

// Cuts text into lines at CR LF, a lone CR and a lone LF (LF CR is two
// breaks); a break at the very end makes no empty last line, and a NUL byte
// ends the text. The lines point into text.
std::vector<std::string_view> splitLines(std::string_view text);

// The same lines, in runs of about equal size that are split side by side,
// one thread each: after a line feed a line starts whatever came before, so
// runs cut there split as the whole text would.
// They go into lines, whose vectors keep their room from one text to the
// next: fresh memory costs a fault a page.
void splitLinesInRuns(std::string_view text, std::size_t runs, std::vector<std::vector<std::string_view>>& lines);

}  // namespace tables
