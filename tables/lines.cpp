#include "tables/lines.h"

#include <algorithm>

namespace tables {

std::vector<std::string_view> splitLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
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

}  // namespace tables
