/*
 * Writes the rows as one UTF-8 HTML table, streamed through ExportFile. The page starts with a
 * head titled by the file's stem and a style sheet holding one colour rule per coloured price
 * mark. After that come the caption row and one table row per grid row. Group rows span every
 * column and are indented by level. Number columns are right-aligned, and other cells get a
 * price-mark class when their text carries a mark.
 */
#include "exporters/export_file.h"
#include "exporters/markup.h"
#include "exporters/writers.h"

#include "tables/trade_tables.h"

#include <algorithm>
#include <cstdio>

namespace exporters {
namespace {

constexpr std::string_view head = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="UTF-8">
<title>)";

constexpr std::string_view style = R"(</title>
<style>
table { border-collapse: collapse; font-family: Arial, sans-serif; font-size: 12px; }
th, td { border: 1px solid #C0C0C0; padding: 1px 4px; }
td.group { font-weight: bold; }
td.number { text-align: right; }
)";

constexpr std::string_view styleEnd = R"(</style>
</head>
<body>
<table>
)";

constexpr std::string_view foot = "</table>\n</body>\n</html>\n";

// A cell with a price mark is coloured as the grid paints it.
std::string_view markClass(std::string_view text)
{
    // When the text has no price mark, the class is empty and appendCell writes no class
    // attribute.
    const tables::PriceMark* mark = tables::priceMarkOf(text);
    return mark ? mark->name : std::string_view();
}

void appendMarkStyles(std::string& out)
{
    for (const tables::PriceMark& mark : tables::priceMarks) {
        // A mark without a colour gets no rule, though its cells still carry its class name.
        if (!mark.colour)
            continue;
        // Room for "#RRGGBB" and the terminating NUL.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(*mark.colour));
        out.append("td.").append(mark.name).append(" { color: ").append(colour).append("; }\n");
    }
}

void appendCaptionRow(std::string& out, const ExportRows& rows)
{
    out += "<tr>";
    for (const auto& column : rows.columns()) {
        out += "<th>";
        appendEscapedCp950(out, column.caption);
        out += "</th>";
    }
    out += "</tr>\n";
}

void appendGroupRow(std::string& out, const ExportRows& rows, std::size_t row)
{
    out += "<tr><td class=\"group\" colspan=\"";
    // The span is never 0, even when there are no columns.
    out += std::to_string(std::max<std::size_t>(rows.columns().size(), 1));
    out += '"';
    if (const int level = rows.groupLevel(row); level > 0)
        out += " style=\"padding-left: " + std::to_string(level * 2) + "em\"";
    out += '>';
    appendEscapedCp950(out, rows.groupText(row));
    out += "</td></tr>\n";
}

void appendCell(std::string& out, std::string_view text, std::string_view cssClass)
{
    out += "<td";
    if (!cssClass.empty()) {
        out += " class=\"";
        out += cssClass;
        out += '"';
    }
    out += '>';
    appendEscapedCp950(out, text);
    out += "</td>";
}

void appendRecordRow(std::string& out, const ExportRows& rows, std::size_t row)
{
    const auto& columns = rows.columns();
    out += "<tr>";
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const std::string text = rows.cellText(row, static_cast<int>(column));
        const bool isNumber = !columns[column].numberFormat.empty();
        // Number columns always take the "number" class, and their text is not checked for a price
        // mark.
        appendCell(out, text, isNumber ? "number" : markClass(text));
    }
    out += "</tr>\n";
}

}  // namespace

void writeHtmlExport(const ExportRows& rows, const std::filesystem::path& path)
{
    ExportFile file(path);
    std::string html(head);
    // The stem is escaped as UTF-8 directly, without code page 950 conversion.
    appendEscaped(html, path.stem().string());
    html += style;
    appendMarkStyles(html);
    html += styleEnd;
    appendCaptionRow(html, rows);
    // The head and caption row go out first. The buffer is then reused for one row at a time.
    file.append(html);
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        html.clear();
        if (rows.isGroup(row))
            appendGroupRow(html, rows, row);
        else
            appendRecordRow(html, rows, row);
        file.append(html);
    }
    file.append(foot);
    file.commit();
}

}  // namespace exporters
