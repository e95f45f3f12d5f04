#include "tables/lines.h"

#include "tables/side_by_side.h"

#include <algorithm>

namespace tables {
namespace {

std::vector<std::string_view> splitAtBreaks(std::string_view text)
{
    // The next CR and the next LF are each found by one fast search and kept
    // until passed, as a trade file has a million lines.
    std::size_t nextCr = text.find('\r');
    std::size_t nextLf = text.find('\n');
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        if (nextCr < start)
            nextCr = text.find('\r', start);
        if (nextLf < start)
            nextLf = text.find('\n', start);
        const std::size_t end = std::min({nextCr, nextLf, text.size()});
        lines.push_back(text.substr(start, end - start));
        start = end + (end == nextCr && nextLf == end + 1 ? 2 : 1);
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
