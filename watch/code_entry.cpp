/*
 * Turns what a person types or pastes for a security into directory codes. cleanCode folds
 * full-width ASCII and the ideographic space to half-width, then trims and upper-cases one entry.
 * entriesIn splits a pasted block into pieces and passes each through cleanCode. codeFor looks an
 * entry up first as a code, then as an exact name. Input is UTF-8, and codeFor converts it to code
 * page 950 before searching the directory.
 */
#include "watch/code_entry.h"

#include "watch/directory.h"

#include "tables/cp950.h"
#include "tables/trade_tables.h"

#include <algorithm>

namespace watch {
namespace {

// U+FF01..U+FF5E, the full-width forms of ASCII, as UTF-8: EF BC 81..BF, EF BD 80..9E.
std::optional<char> halfWidth(std::string_view bytes)
{
    // Both ranges keep ASCII order, so the offset from the range start is added to that range's
    // first character: EF BC 91 gives 0x21 + 0x10, the digit 1. Fewer than three bytes cannot be a
    // full-width form.
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xEF)
        return std::nullopt;
    const auto second = static_cast<unsigned char>(bytes[1]);
    const auto third = static_cast<unsigned char>(bytes[2]);
    if (second == 0xBC && third >= 0x81 && third <= 0xBF)
        return static_cast<char>(0x21 + (third - 0x81));
    if (second == 0xBD && third >= 0x80 && third <= 0x9E)
        return static_cast<char>(0x60 + (third - 0x80));
    return std::nullopt;
}

bool isIdeographicSpace(std::string_view bytes)
{
    return bytes.starts_with("\xE3\x80\x80");
}

}  // namespace

std::string cleanCode(std::string_view typed)
{
    std::string half;
    // Consumes three bytes for each full-width form or ideographic space it recognises; any other
    // byte, including the parts of other multibyte characters, is copied unchanged.
    for (std::size_t at = 0; at < typed.size();) {
        if (const auto ascii = halfWidth(typed.substr(at))) {
            half += *ascii;
            at += 3;
        } else if (isIdeographicSpace(typed.substr(at))) {
            half += ' ';
            at += 3;
        } else {
            half += typed[at++];
        }
    }
    const auto first = half.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    half = half.substr(first, half.find_last_not_of(" \t\r\n") - first + 1);
    // Only ASCII a to z are raised, so 00679b becomes 00679B; the bytes of Chinese names fall
    // outside that range and pass through.
    std::ranges::transform(half, half.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return half;
}

std::vector<std::string> entriesIn(std::string_view text)
{
    std::string spaced;
    for (std::size_t at = 0; at < text.size();) {
        // Tab, CR, LF and comma are ASCII bytes, which never occur inside a UTF-8 multibyte
        // sequence, so turning them into spaces cannot split a character.
        if (isIdeographicSpace(text.substr(at))) {
            spaced += ' ';
            at += 3;
        } else {
            const char c = text[at++];
            spaced += c == '\t' || c == '\r' || c == '\n' || c == ',' ? ' ' : c;
        }
    }
    std::vector<std::string> entries;
    // A run of separators gives empty pieces, which cleanCode returns empty and which are dropped.
    // find returns npos after the last space, and min clamps it to the text's end.
    for (std::size_t start = 0; start < spaced.size();) {
        const std::size_t end = std::min(spaced.find(' ', start), spaced.size());
        if (std::string entry = cleanCode(spaced.substr(start, end - start)); !entry.empty())
            entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

std::optional<std::string> codeFor(std::string_view entry, const tables::Table& directory)
{
    // The code lookup comes first, so an entry that is both a known code and some security's name
    // resolves to the code.
    const std::string code = tables::toCp950(cleanCode(entry));
    if (entryOf(directory, code))
        return code;
    const std::string name = tables::toCp950(std::string(entry));
    const std::vector<int> named = directory.findAll(tables::DirectoryField::StockName, name);
    // No match, or several securities sharing the name, gives nothing. Only an exact, unique name
    // yields a code.
    if (named.size() != 1)
        return std::nullopt;
    return std::string(directory.text(named.front(), tables::DirectoryField::StockId));
}

}  // namespace watch
