#include "exchange/isin_page.h"

#include "exchange/captions.h"

#include "tables/cp950.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace exchange {
namespace {

const std::string ideographicSpace = "\xA1\x40";  // U+3000 in code page 950
const std::string warrant = tables::toCp950("權證");

bool startsWithTag(std::string_view html, std::size_t at, std::string_view tag)
{
    if (at + 1 + tag.size() > html.size() || html[at] != '<')
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(html[at + 1 + i])) != tag[i])
            return false;
    }
    const char after = at + 1 + tag.size() < html.size() ? html[at + 1 + tag.size()] : '>';
    return after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n';
}

// Where the next tag named tag starts, from `from` on; npos when none. '<'
// is never the second byte of a double-byte character, so a plain search is safe.
std::size_t findTag(std::string_view html, std::size_t from, std::string_view tag)
{
    for (auto at = html.find('<', from); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (startsWithTag(html, at, tag))
            return at;
    }
    return std::string_view::npos;
}

std::size_t widthAt(std::string_view text, std::size_t at)
{
    return tables::isLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

// Without the blanks at either end, the ideographic space included.
std::string trimmed(std::string_view text)
{
    std::size_t first = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size(); at += widthAt(text, at)) {
        const bool blank = widthAt(text, at) == 2 ? text.substr(at, 2) == ideographicSpace
                                                  : std::isspace(static_cast<unsigned char>(text[at])) != 0;
        if (!blank) {
            first = std::min(first, at);
            end = at + widthAt(text, at);
        }
    }
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first, end - first));
}

// The text of a cell: tags dropped, &nbsp; as a space, trimmed.
std::string cellText(std::string_view html)
{
    std::string text;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] == '<') {
            const auto end = html.find('>', at);
            at = end == std::string_view::npos ? html.size() : end + 1;
        } else if (html.substr(at, 6) == "&nbsp;") {
            text += ' ';
            at += 6;
        } else {
            text += html.substr(at, widthAt(html, at));
            at += widthAt(html, at);
        }
    }
    return trimmed(text);
}

// The cells of a row, each up to the next.
std::vector<std::string> cellsOf(std::string_view row)
{
    std::vector<std::string> cells;
    for (auto at = findTag(row, 0, "td"); at != std::string_view::npos;) {
        const auto next = findTag(row, at + 1, "td");
        cells.push_back(cellText(row.substr(at, (next == std::string_view::npos ? row.size() : next) - at)));
        at = next;
    }
    return cells;
}

// "2330　台積電": the code and the name either side of the first ideographic space.
std::size_t separatorIn(const std::string& cell)
{
    for (std::size_t at = 0; at + 1 < cell.size(); at += widthAt(cell, at)) {
        if (cell.compare(at, 2, ideographicSpace) == 0)
            return at;
    }
    return std::string::npos;
}

// Where the code and name, and the industry if the page has it, stand: found
// by the captions' words, as the exchange may add or move columns.
struct IsinColumns {
    std::size_t codeAndName;
    std::optional<std::size_t> industry;
};

std::optional<IsinColumns> columnsOf(const std::vector<std::string>& captions)
{
    static const std::string code = tables::toCp950("代號");
    static const std::string industry = tables::toCp950("產業別");
    if (const auto codeColumn = columnMeaning(captions, code))
        return IsinColumns{*codeColumn, columnMeaning(captions, industry)};
    return std::nullopt;
}

}  // namespace

std::vector<IsinSecurity> readIsinPage(std::string_view html)
{
    std::vector<IsinSecurity> securities;
    std::optional<IsinColumns> columns;
    std::string kind;
    for (auto at = findTag(html, 0, "tr"); at != std::string_view::npos;) {
        const auto next = findTag(html, at + 1, "tr");
        const auto row = html.substr(at, (next == std::string_view::npos ? html.size() : next) - at);
        const std::vector<std::string> cells = cellsOf(row);
        at = next;
        if (cells.size() == 1) {
            kind = cells.front();
            continue;
        }
        if (!columns) {
            columns = columnsOf(cells);
            continue;
        }
        if (cells.size() <= columns->codeAndName || kind.find(warrant) != std::string::npos)
            continue;
        const std::string& codeAndName = cells[columns->codeAndName];
        const std::size_t separator = separatorIn(codeAndName);
        if (separator == std::string::npos)
            continue;
        const bool hasIndustry = columns->industry && *columns->industry < cells.size();
        securities.push_back({codeAndName.substr(0, separator), codeAndName.substr(separator + 2), kind,
                              hasIndustry ? cells[*columns->industry] : std::string()});
    }
    return securities;
}

}  // namespace exchange
