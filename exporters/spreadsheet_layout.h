#pragma once

#include "exporters/export_rows.h"

#include <string>
#include <vector>

namespace exporters {

// Excel 97-2003 holds at most 65,536 rows on a worksheet. A longer export
// goes on further worksheets, each starting with the caption row again, so
// that no record is lost.
constexpr std::size_t worksheetRowLimit = 65536;

struct Worksheet {
    std::string name;  // "Sheet1", "Sheet2", ...
    std::size_t firstRow;  // the grid rows [firstRow, endRow) follow the captions
    std::size_t endRow;
};

// At least one worksheet, which holds only the captions when there are no rows.
std::vector<Worksheet> splitIntoWorksheets(std::size_t rowCount);

// The distinct number formats of the columns, in column order, and for each
// column the position of its format among them; -1 for a text column.
struct NumberFormats {
    std::vector<std::string> formats;
    std::vector<int> ofColumn;
};

NumberFormats numberFormatsOf(const std::vector<ExportRows::Column>& columns);

}  // namespace exporters
