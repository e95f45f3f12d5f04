#include "quotes/text_functions.h"

#include "tables/cp950.h"
#include "tables/errors.h"
#include "tables/number_text.h"
#include "tables/trade_tables.h"

namespace quotes {
namespace {

// Code page 950 bytes of the full-width signs the page writes a move with.
constexpr std::string_view fullWidthPlus = "\xA1\xCF";   // ＋
constexpr std::string_view fullWidthMinus = "\xA1\xD0";  // －

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only single-byte letters change case: double-byte characters are compared
// as they are, which keeps every length.
bool matchesAt(std::string_view text, std::size_t at, std::string_view pattern, bool caseSensitive)
{
    if (text.size() - at < pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char a = text[at + i];
        const char b = pattern[i];
        if (a != b && (caseSensitive || upper(a) != upper(b)))
            return false;
    }
    return true;
}

// The first match at or after from that begins on a character, not on the
// second byte of a double-byte character.
std::size_t findCharacterMatch(std::string_view text, std::size_t from, std::string_view pattern, bool caseSensitive)
{
    for (std::size_t at = from; at < text.size(); at += tables::isLeadByte(text[at]) ? 2 : 1) {
        if (matchesAt(text, at, pattern, caseSensitive))
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string_view trimmed(std::string_view text)
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string GetCellText(std::string_view line)
{
    constexpr std::string_view startMarker = "size=2>";
    // 1-based positions, 0 when absent, as the cell arithmetic counts them.
    const auto position = [&](std::string_view marker) {
        const std::size_t at = line.find(marker);
        return at == std::string_view::npos ? 0L : static_cast<long>(at) + 1;
    };
    const long start = position(startMarker) + static_cast<long>(startMarker.size());
    const long count = position("</FONT>") - start;
    if (count <= 0 || start > static_cast<long>(line.size()))
        return {};
    return std::string(trimmed(line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count))));
}

double CellToFloat(std::string_view text, const tables::RegionalSettings& settings)
{
    std::string number(trimmed(text));
    if (number.empty())
        return 0;
    StrReplaceAll(number, ",", "", false);
    if (const auto value = tables::parseNumber(number, settings.decimalSeparator))
        return *value;
    throw tables::invalidFloatError(number);
}

bool StrReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement, bool caseSensitive)
{
    if (pattern.empty())
        return false;
    std::size_t match = findCharacterMatch(text, 0, pattern, caseSensitive);
    if (match == std::string_view::npos)
        return false;
    // One pass that builds the result: no recursion, however many there are.
    std::string result;
    std::size_t rest = 0;
    for (; match != std::string_view::npos; match = findCharacterMatch(text, rest, pattern, caseSensitive)) {
        result.append(text, rest, match - rest).append(replacement);
        rest = match + pattern.size();
    }
    result.append(text, rest);
    text = std::move(result);
    return true;
}

std::string GetFluctuationSign(std::string_view line)
{
    if (line.find(fullWidthPlus) != std::string_view::npos)
        return std::string(tables::riseMark.text);
    if (line.find(fullWidthMinus) != std::string_view::npos)
        return std::string(tables::fallMark.text);
    return {};
}

}  // namespace quotes
