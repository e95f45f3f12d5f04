#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Whether caption holds the words of pattern, in order: "a*b" is a with b
// somewhere after it.
inline bool captionHolds(std::string_view caption, std::string_view pattern)
{
    std::size_t at = 0;
    for (std::size_t start = 0; start <= pattern.size();) {
        const std::size_t end = std::min(pattern.find('*', start), pattern.size());
        at = caption.find(pattern.substr(start, end - start), at);
        if (at == std::string_view::npos)
            return false;
        at += end - start;
        start = end + 1;
    }
    return true;
}

// The column whose caption means what meaning says, or none. The exchanges
// word one column differently from answer to answer and year to year (代號,
// 股票代號, 證券代號), so a column is known by the words that carry its
// sense: meaning is patterns separated by '|', tried in turn, the most exact first.
inline std::optional<std::size_t> columnMeaning(const std::vector<std::string>& captions, std::string_view meaning)
{
    for (std::size_t start = 0; start <= meaning.size();) {
        const std::size_t end = std::min(meaning.find('|', start), meaning.size());
        const auto found = std::ranges::find_if(
            captions, [&](const std::string& caption) { return captionHolds(caption, meaning.substr(start, end - start)); });
        if (found != captions.end())
            return static_cast<std::size_t>(found - captions.begin());
        start = end + 1;
    }
    return std::nullopt;
}

// The nth caption (from 0) that starts with prefix and holds none of the
// words of without: for answers that repeat a caption in groups (今日餘額
// of margin, then of shorts), or word one as the start of others.
inline std::optional<std::size_t> captionStarting(const std::vector<std::string>& captions, std::string_view prefix,
                                                  std::size_t nth = 0, std::initializer_list<std::string_view> without = {})
{
    for (std::size_t column = 0; column < captions.size(); ++column) {
        const std::string& caption = captions[column];
        const bool excluded =
            std::ranges::any_of(without, [&](std::string_view word) { return caption.find(word) != std::string::npos; });
        if (caption.starts_with(prefix) && !excluded && nth-- == 0)
            return column;
    }
    return std::nullopt;
}

}  // namespace exchange
