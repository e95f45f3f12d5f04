/*
 * Writes an Excel 2003 SpreadsheetML workbook, streamed through ExportFile. Its styles are
 * Default, heading, and one NumberFormat style per distinct number format. Each worksheet from
 * splitIntoWorksheets follows, holding the caption row and then its grid rows. Number columns
 * write Number data in their format's style and text columns write String data. An empty value is
 * written as an empty Cell.
 */
#include "exporters/export_file.h"
#include "exporters/markup.h"
#include "exporters/spreadsheet_layout.h"
#include "exporters/writers.h"

#include <charconv>

namespace exporters {
namespace {

constexpr std::string_view head = R"(<?xml version="1.0" encoding="UTF-8"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
<Styles>
<Style ss:ID="Default" ss:Name="Normal"><Font ss:FontName="Arial"/></Style>
<Style ss:ID="heading"><Font ss:FontName="Arial" ss:Bold="1"/></Style>
)";

constexpr std::string_view foot = "</Workbook>\n";

std::string numberStyleId(int format)
{
    // Style ids start at 1, so format 0 becomes "number1".
    return "number" + std::to_string(format + 1);
}

void appendStyles(std::string& out, const NumberFormats& numberFormats)
{
    for (std::size_t format = 0; format < numberFormats.formats.size(); ++format) {
        out += "<Style ss:ID=\"" + numberStyleId(static_cast<int>(format)) + "\"><NumberFormat ss:Format=\"";
        // Format codes are escaped as UTF-8 directly, without code page 950 conversion.
        appendEscaped(out, numberFormats.formats[format]);
        out += "\"/></Style>\n";
    }
    out += "</Styles>\n";
}

void appendStringCell(std::string& out, std::string_view cp950, std::string_view styleId = {})
{
    // An empty cell still takes its place, so the cells after it stay in their columns.
    if (cp950.empty()) {
        out += "<Cell/>";
        return;
    }
    out += "<Cell";
    if (!styleId.empty()) {
        out += " ss:StyleID=\"";
        out += styleId;
        out += '"';
    }
    out += "><Data ss:Type=\"String\">";
    appendEscapedCp950(out, cp950);
    out += "</Data></Cell>";
}

// The shortest decimal form that reads back as the same number, without an
// exponent.
void appendNumberCell(std::string& out, std::optional<double> number, int format)
{
    if (!number) {
        out += "<Cell/>";
        return;
    }
    // Fixed notation of any finite double fits in this buffer. The longest is the smallest
    // subnormal, at about 330 characters.
    char digits[512];
    // Fixed notation without a precision gives the shortest form that reads back as the same
    // number. For example, 0.1 gives "0.1" and 1e20 gives "100000000000000000000".
    const auto end = std::to_chars(digits, digits + sizeof digits, *number, std::chars_format::fixed).ptr;
    out += "<Cell ss:StyleID=\"" + numberStyleId(format) + "\"><Data ss:Type=\"Number\">";
    out.append(digits, end);
    out += "</Data></Cell>";
}

void appendCaptionRow(std::string& out, const ExportRows& rows)
{
    out += "<Row>";
    for (const auto& column : rows.columns())
        appendStringCell(out, column.caption, "heading");
    out += "</Row>\n";
}

void appendRow(std::string& out, const ExportRows& rows, const NumberFormats& numberFormats, std::size_t row)
{
    out += "<Row>";
    if (rows.isGroup(row)) {
        // A group row is one heading cell in the first column.
        appendStringCell(out, rows.groupText(row), "heading");
    } else {
        // ofColumn has one entry per column, in column order.
        for (std::size_t column = 0; column < numberFormats.ofColumn.size(); ++column) {
            const int cellColumn = static_cast<int>(column);
            if (const int format = numberFormats.ofColumn[column]; format >= 0)
                appendNumberCell(out, rows.cellNumber(row, cellColumn), format);
            else
                appendStringCell(out, rows.cellText(row, cellColumn));
        }
    }
    out += "</Row>\n";
}

void writeWorksheet(ExportFile& file, const ExportRows& rows, const NumberFormats& numberFormats,
                    const Worksheet& sheet)
{
    // Sheet names are "SheetN", so they are written without escaping.
    std::string xml = "<Worksheet ss:Name=\"" + sheet.name + "\">\n<Table>\n";
    appendCaptionRow(xml, rows);
    file.append(xml);
    for (std::size_t row = sheet.firstRow; row < sheet.endRow; ++row) {
        xml.clear();
        appendRow(xml, rows, numberFormats, row);
        file.append(xml);
    }
    file.append("</Table>\n</Worksheet>\n");
}

}  // namespace

// Worksheets hold at most 65,536 rows as in the .xls export: Excel 2003, for
// which this format was made, loads no more rows than that onto one sheet.
void writeXmlExport(const ExportRows& rows, const std::filesystem::path& path)
{
    const NumberFormats numberFormats = numberFormatsOf(rows.columns());
    ExportFile file(path);
    std::string xml(head);
    appendStyles(xml, numberFormats);
    file.append(xml);
    // There is always at least one worksheet, so an export with no rows still holds the caption
    // row.
    for (const Worksheet& sheet : splitIntoWorksheets(rows.rowCount()))
        writeWorksheet(file, rows, numberFormats, sheet);
    file.append(foot);
    file.commit();
}

}  // namespace exporters
