/*
 * Builds an Excel 97-2003 workbook in two passes over the same code. The first pass generates
 * every worksheet only to count its bytes, which gives each sheet's stream offset for its
 * BOUNDSHEET record and the total stream size that fixes the compound file's layout. The second
 * pass generates the globals and sheets again and writes them between the container's header and
 * trailer. Worksheets are handed over a row at a time through a callback, so neither pass holds a
 * whole sheet in memory.
 */
#include "exporters/biff_records.h"
#include "exporters/compound_file.h"
#include "exporters/export_file.h"
#include "exporters/spreadsheet_layout.h"
#include "exporters/writers.h"

#include "tables/cp950.h"

#include <algorithm>

namespace exporters {
namespace {

// XF records 0 to 15 are the built-in ones every workbook has: 0 to 14 cell
// styles, 15 the default cell format. Ours follow.
constexpr std::uint16_t defaultXf = 15;
// XF indexes follow the order in which workbookGlobals writes the cell XFs: the default one, then
// this bold heading one, then one per number format.
constexpr std::uint16_t headingXf = 16;
// The XF of number format f is 17 + f and its FORMAT index is 164 + f. For example, the second
// distinct format uses XF 18 and format 165.
constexpr std::uint16_t firstNumberXf = 17;
constexpr std::uint16_t regularFont = 0;
constexpr std::uint16_t boldFont = 1;
// Number formats below this one are Excel's built-in ones.
constexpr std::uint16_t firstCustomFormat = 164;
// Columns past the 256th are left out of the caption row and every record row.
constexpr std::size_t columnLimit = 256;

std::uint16_t customFormat(int format)
{
    return static_cast<std::uint16_t>(firstCustomFormat + format);
}

std::uint16_t numberXf(int format)
{
    return static_cast<std::uint16_t>(firstNumberXf + format);
}

std::uint16_t sheetColumnCount(const ExportRows& rows)
{
    // The cast cannot overflow because the count is capped at 256.
    return static_cast<std::uint16_t>(std::min(rows.columns().size(), columnLimit));
}

std::string workbookGlobals(const NumberFormats& numberFormats, const std::vector<Worksheet>& sheets,
                            const std::vector<std::uint32_t>& sheetOffsets)
{
    std::string out;
    biff::appendBof(out, biff::Substream::Globals);
    biff::appendCodePage(out);
    biff::appendWindow1(out);
    biff::appendFont(out, "Arial", false);
    biff::appendFont(out, "Arial", true);
    const int formatCount = static_cast<int>(numberFormats.formats.size());
    for (int format = 0; format < formatCount; ++format)
        biff::appendFormat(out, customFormat(format), numberFormats.formats[format]);
    // Fifteen style XFs take indexes 0 to 14, so the first cell XF written next lands on index 15,
    // defaultXf.
    for (int style = 0; style < defaultXf; ++style)
        biff::appendStyleXf(out);
    biff::appendCellXf(out, regularFont, 0);
    biff::appendCellXf(out, boldFont, 0);
    for (int format = 0; format < formatCount; ++format)
        biff::appendCellXf(out, regularFont, customFormat(format));
    biff::appendNormalStyle(out);
    // sheetOffsets must hold one entry per sheet. In the measuring pass the entries are all zero,
    // which changes no record's size.
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet)
        biff::appendBoundSheet(out, sheetOffsets[sheet], sheets[sheet].name);
    biff::appendEof(out);
    return out;
}

void appendCaptionRow(std::string& out, const ExportRows& rows)
{
    for (std::uint16_t column = 0; column < sheetColumnCount(rows); ++column)
        biff::appendLabel(out, 0, column, headingXf, tables::fromCp950(rows.columns()[column].caption));
}

void appendRecordCell(std::string& out, const ExportRows& rows, int format, std::size_t row, std::uint16_t sheetRow,
                      std::uint16_t column)
{
    // An empty number field, or an empty text, writes no record, so the cell stays blank.
    if (format >= 0) {
        if (const auto number = rows.cellNumber(row, column))
            biff::appendNumber(out, sheetRow, column, numberXf(format), *number);
    } else if (const std::string text = rows.cellText(row, column); !text.empty()) {
        biff::appendLabel(out, sheetRow, column, defaultXf, tables::fromCp950(text));
    }
}

void appendRow(std::string& out, const ExportRows& rows, const NumberFormats& numberFormats, std::size_t row,
               std::uint16_t sheetRow)
{
    // A group row fills only column 0, in the bold heading XF.
    if (rows.isGroup(row)) {
        biff::appendLabel(out, sheetRow, 0, headingXf, tables::fromCp950(rows.groupText(row)));
        return;
    }
    for (std::uint16_t column = 0; column < sheetColumnCount(rows); ++column)
        appendRecordCell(out, rows, numberFormats.ofColumn[column], row, sheetRow, column);
}

// Hands a worksheet's records to emit a row at a time: the same code
// measures the sheets, whose positions the globals give, and then writes them.
template <typename Emit>
void emitWorksheet(const ExportRows& rows, const NumberFormats& numberFormats, const Worksheet& sheet, bool active,
                   Emit emit)
{
    std::string out;
    biff::appendBof(out, biff::Substream::Worksheet);
    // The row count includes the caption row. A full sheet of 65,535 grid rows gives 65,536, and
    // its last sheet row, 65,535, still fits the 16-bit row number.
    biff::appendDimensions(out, static_cast<std::uint32_t>(1 + sheet.endRow - sheet.firstRow), sheetColumnCount(rows));
    appendCaptionRow(out, rows);
    // Both passes must emit the same bytes in the same order, or the measured offsets and stream
    // size would no longer match the written stream.
    emit(out);
    for (std::size_t row = sheet.firstRow; row < sheet.endRow; ++row) {
        out.clear();
        appendRow(out, rows, numberFormats, row, static_cast<std::uint16_t>(1 + row - sheet.firstRow));
        emit(out);
    }
    out.clear();
    // Only the first sheet is marked active, because the caller passes sheet == 0.
    biff::appendWindow2(out, active);
    biff::appendEof(out);
    emit(out);
}

}  // namespace

// Cells are LABEL and NUMBER records, which need no shared string table.
void writeExcelExport(const ExportRows& rows, const std::filesystem::path& path)
{
    const NumberFormats numberFormats = numberFormatsOf(rows.columns());
    const std::vector<Worksheet> sheets = splitIntoWorksheets(rows.rowCount());
    const auto emitSheet = [&](std::size_t sheet, auto emit) {
        emitWorksheet(rows, numberFormats, sheets[sheet], sheet == 0, emit);
    };

    // The globals' size does not depend on the sheet positions they hold.
    std::vector<std::uint32_t> sheetOffsets(sheets.size());
    // The globals are built here only for their size, with zero offsets. Each sheet's offset is
    // the byte count of everything before its BOF.
    std::uint64_t streamSize = workbookGlobals(numberFormats, sheets, sheetOffsets).size();
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        sheetOffsets[sheet] = static_cast<std::uint32_t>(streamSize);
        emitSheet(sheet, [&](std::string_view bytes) { streamSize += bytes.size(); });
    }

    // The container needs the final stream size before its header can be written.
    const CompoundFile container(streamSize);
    ExportFile file(path);
    file.append(container.header());
    // Rebuilt with the real offsets. Its size equals the measured one, so the offsets computed
    // from it still hold.
    file.append(workbookGlobals(numberFormats, sheets, sheetOffsets));
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet)
        emitSheet(sheet, [&](std::string_view bytes) { file.append(bytes); });
    file.append(container.trailer());
    file.commit();
}

}  // namespace exporters
