/*
 * Splits the rows among worksheets and gathers the distinct number formats, for both spreadsheet
 * exporters.
 */
#include "exporters/spreadsheet_layout.h"

#include <algorithm>

namespace exporters {

std::vector<Worksheet> splitIntoWorksheets(std::size_t rowCount)
{
    // One row of each sheet goes to the captions, leaving 65,535 grid rows per sheet. For example,
    // 70,000 rows give Sheet1 [0, 65535) and Sheet2 [65535, 70000).
    constexpr std::size_t rowsBelowCaptions = worksheetRowLimit - 1;
    std::vector<Worksheet> sheets;
    std::size_t first = 0;
    // The do-while yields one sheet [0, 0) when there are no rows.
    do {
        const std::size_t end = std::min(rowCount, first + rowsBelowCaptions);
        sheets.push_back({"Sheet" + std::to_string(sheets.size() + 1), first, end});
        first = end;
    } while (first < rowCount);
    return sheets;
}

NumberFormats numberFormatsOf(const std::vector<ExportRows::Column>& columns)
{
    NumberFormats result;
    for (const auto& column : columns) {
        if (column.numberFormat.empty()) {
            result.ofColumn.push_back(-1);
            continue;
        }
        const auto found = std::find(result.formats.begin(), result.formats.end(), column.numberFormat);
        // For a new format, found equals the end, whose position is the index the push then fills.
        // For example, columns "#,##0", "0.00", "#,##0" give two formats and the positions 0, 1,
        // 0.
        result.ofColumn.push_back(static_cast<int>(found - result.formats.begin()));
        if (found == result.formats.end())
            result.formats.push_back(column.numberFormat);
    }
    return result;
}

}  // namespace exporters
