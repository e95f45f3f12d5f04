#pragma once

// Reading the cells of the exchanges' JSON answers, shared by the quote and
// the event answers. Internal to this library: it speaks simdjson.

#include "exchange/captions.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange::json {

// Leading and trailing blanks: the exchanges pad cells and captions.
inline std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The up/down cell is markup whose spelling varies; its text is what counts.
inline std::string textOutsideTags(std::string_view cell)
{
    if (cell.find('<') == std::string_view::npos)
        return std::string(trimmed(cell));
    std::string text;
    bool inTag = false;
    for (const char c : cell) {
        if (c == '<' || c == '>')
            inTag = c == '<';
        else if (!inTag)
            text += c;
    }
    return std::string(trimmed(text));
}

// A string element's text, or nothing: for an element and for a lookup that may have failed.
template <typename Element>
std::string_view stringOf(Element element)
{
    std::string_view text;
    return element.get_string().get(text) ? std::string_view() : text;
}

inline std::string cellText(simdjson::dom::element cell)
{
    return cell.is_string() ? textOutsideTags(stringOf(cell)) : simdjson::minify(cell);
}

// A row's cells as texts; a row that is no array has none.
inline std::vector<std::string> cellsOf(simdjson::dom::element row)
{
    std::vector<std::string> cells;
    simdjson::dom::array values;
    if (!row.get_array().get(values)) {
        for (const simdjson::dom::element cell : values)
            cells.push_back(cellText(cell));
    }
    return cells;
}

inline std::vector<std::string> captionsOf(simdjson::dom::object table)
{
    std::vector<std::string> captions;
    simdjson::dom::array fields;
    if (!table["fields"].get_array().get(fields)) {
        for (const simdjson::dom::element field : fields)
            captions.emplace_back(trimmed(stringOf(field)));
    }
    return captions;
}

// "--" and "---" stand for no value: a security that did not trade has no
// prices, which is not a price of 0.
inline bool isNoValue(std::string_view text)
{
    return text.empty() || text.find_first_not_of('-') == std::string_view::npos;
}

inline std::optional<double> plainNumber(std::string_view text)
{
    if (text.starts_with('+'))  // TPEx writes a rise with its sign, which from_chars does not take
        text.remove_prefix(1);
    std::string digits;
    std::ranges::copy_if(text, std::back_inserter(digits), [](char c) { return c != ','; });
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace exchange::json
