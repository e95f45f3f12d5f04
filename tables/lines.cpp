/*
 * Splits text into line views, in one pass or in runs cut after line feeds and split side by side;
 * splitRun serves both and reports whether a NUL stopped it.
 */
#include "tables/lines.h"

#include "tables/byte_search.h"
#include "tables/side_by_side.h"

#include <algorithm>

namespace tables {
namespace {

// False when a NUL ended the text: what follows it is not read.
bool splitRun(std::string_view text, std::vector<std::string_view>& lines)
{
    lines.clear();
    const char* const end = text.data() + text.size();
    for (const char* start = text.data(); start != end;) {
        const char* const lineEnd = findAnyOf<'\r', '\n', '\0'>(start, end);
        if (lineEnd != end && *lineEnd == '\0') {
            // Text before the NUL makes a line only when not empty.
            if (lineEnd != start)
                lines.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
            return false;
        }
        lines.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
        // CR LF is stepped over as one break; a break ending the text leaves start at end, so no
        // empty line follows.
        start = lineEnd == end ? end : lineEnd + (lineEnd[0] == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
    return true;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    splitRun(text, lines);
    return lines;
}

void splitLinesInRuns(std::string_view text, std::size_t runs, std::vector<std::vector<std::string_view>>& lines)
{
    runs = std::max<std::size_t>(runs, 1);
    std::vector<std::size_t> starts{0};
    for (std::size_t run = 1; run < runs; ++run) {
        // Each cut searches from its share of the size, never before the last start: 100 bytes in
        // 4 runs search from 25, 50 and 75.
        const std::size_t feed = text.find('\n', std::max(text.size() * run / runs, starts.back()));
        starts.push_back(feed == std::string_view::npos ? text.size() : feed + 1);
    }
    starts.push_back(text.size());
    lines.resize(runs);
    const auto whole = sideBySide(runs, [&](std::size_t run) {
        return splitRun(text.substr(starts[run], starts[run + 1] - starts[run]), lines[run]);
    });
    // The runs after one a NUL ended hold nothing the text gives.
    const auto ended = std::ranges::find(whole, false);
    // If run 2 of 4 met a NUL, 3 runs remain.
    lines.resize(ended == whole.end() ? runs : static_cast<std::size_t>(ended - whole.begin()) + 1);
}

}  // namespace tables
