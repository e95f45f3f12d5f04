/*
 * Writes the rows as code page 950 text, unconverted. Cells are joined by LF and each row ends
 * with CR LF, and the caption row is followed by one empty row.
 */
#include "exporters/export_file.h"
#include "exporters/writers.h"

namespace exporters {
namespace {

// Cells within a row are separated by a bare LF, so only CR LF marks the end of a row.
constexpr std::string_view separator = "\n";
constexpr std::string_view rowEnd = "\r\n";

void appendCaptionRow(std::string& out, const ExportRows& rows)
{
    const auto& columns = rows.columns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (column > 0)
            out += separator;
        out += columns[column].caption;
    }
    out += rowEnd;
}

void appendRow(std::string& out, const ExportRows& rows, std::size_t row)
{
    if (rows.isGroup(row)) {
        // A group row is just its text, with no separators or indent for its level.
        out += rows.groupText(row);
    } else {
        const int columnCount = static_cast<int>(rows.columns().size());
        for (int column = 0; column < columnCount; ++column) {
            if (column > 0)
                out += separator;
            // Number columns also write the display text, not the number.
            out += rows.cellText(row, column);
        }
    }
    out += rowEnd;
}

}  // namespace

void writeTextExport(const ExportRows& rows, const std::filesystem::path& path)
{
    ExportFile file(path);
    std::string text;
    appendCaptionRow(text, rows);
    // This second row end leaves the empty row after the captions.
    text += rowEnd;
    file.append(text);
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        text.clear();
        appendRow(text, rows, row);
        file.append(text);
    }
    file.commit();
}

}  // namespace exporters
