#pragma once

#include "exporters/export_rows.h"

#include <filesystem>

namespace exporters {

// Each writes every row into a new file at path. The file takes that name
// only once complete, replacing any earlier one; a failure throws
// tables::Error ("Cannot create file ...", "Stream write error") and leaves
// nothing behind.

// Code page 950 text: the captions joined by LF, an empty row, then each
// group row's text and each record's cells joined by LF, every row closed
// by CR LF.
void writeTextExport(const ExportRows& rows, const std::filesystem::path& path);

// A UTF-8 HTML page holding the rows as one table.
void writeHtmlExport(const ExportRows& rows, const std::filesystem::path& path);

// An Excel 97-2003 workbook (BIFF8).
void writeExcelExport(const ExportRows& rows, const std::filesystem::path& path);

// An Excel 2003 XML spreadsheet (SpreadsheetML).
void writeXmlExport(const ExportRows& rows, const std::filesystem::path& path);

}  // namespace exporters
