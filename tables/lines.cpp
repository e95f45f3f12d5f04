#include "tables/lines.h"

#include "tables/byte_search.h"
#include "tables/side_by_side.h"

#include <algorithm>

namespace tables {
namespace {

std::vector<std::string_view> splitAtBreaks(std::string_view text)
{
    std::vector<std::string_view> lines;
    const char* const end = text.data() + text.size();
    for (const char* start = text.data(); start != end;) {
        const char* const lineEnd = findAnyOf<'\r', '\n'>(start, end);
        lines.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
        start = lineEnd == end ? end : lineEnd + (lineEnd[0] == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
    return lines;
}

struct Run {
    std::vector<std::string_view> lines;
    bool endsText = false;  // at a NUL
};

Run splitRun(std::string_view run)
{
    const std::size_t nul = run.find('\0');
    return {splitAtBreaks(run.substr(0, nul)), nul != std::string_view::npos};
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text)
{
    return splitRun(text).lines;
}

std::vector<std::vector<std::string_view>> splitLinesInRuns(std::string_view text, std::size_t runs)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t run = 1; run < runs; ++run) {
        const std::size_t feed = text.find('\n', std::max(text.size() * run / runs, starts.back()));
        starts.push_back(feed == std::string_view::npos ? text.size() : feed + 1);
    }
    starts.push_back(text.size());
    const auto runText = [&](std::size_t run) { return text.substr(starts[run], starts[run + 1] - starts[run]); };

    std::vector<std::vector<std::string_view>> lines;
    for (Run& run : sideBySide(std::max<std::size_t>(runs, 1), [&](std::size_t run) { return splitRun(runText(run)); })) {
        lines.push_back(std::move(run.lines));
        if (run.endsText)
            break;
    }
    return lines;
}

}  // namespace tables
