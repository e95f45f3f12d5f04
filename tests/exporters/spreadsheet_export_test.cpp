/*
 * Tests the BIFF8 and SpreadsheetML writers in one parameterized suite by comparing the lines the
 * external dumper prints: each sheet with its row count, then each cell's address, type, value and
 * number format. Captions fill row 1, group texts sit in column A on their own rows, and record
 * cells keep their column's type, so empty record cells are absent. Large input must spill onto a
 * further sheet; separate tests check the BIFF8 compound file header and the XML writer's
 * escaping.
 */
#include "exporters/writers.h"

#include "tests/exporters/quote_rows.h"
#include "tests/exporters/spreadsheet_dump.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace exporters {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

struct SpreadsheetFormat {
    const char* name;
    const char* extension;
    void (*write)(const ExportRows&, const std::filesystem::path&);
};

void PrintTo(const SpreadsheetFormat& format, std::ostream* out)
{
    *out << format.name;
}

const SpreadsheetFormat excel{"BIFF8", ".xls", writeExcelExport};
const SpreadsheetFormat xml{"SpreadsheetML", ".xml", writeXmlExport};

class SpreadsheetExport : public ::testing::TestWithParam<SpreadsheetFormat> {
protected:
    // Each file goes into the fixture's TempDir, which lives as long as the test, and takes the
    // extension of the format under test.
    std::filesystem::path exportRows(const FakeExportRows& rows)
    {
        const auto file = m_dir.path(std::string("quotes") + GetParam().extension);
        GetParam().write(rows, file);
        return file;
    }

    std::vector<std::string> exportAndDump(const FakeExportRows& rows) { return dumpSpreadsheet(exportRows(rows)); }

    // The dumper's first line names the format it detected in the file.
    std::string formatLine() const { return std::string("format ") + GetParam().name; }

private:
    TempDir m_dir;
};

TEST_P(SpreadsheetExport, HoldsCaptionsGroupRowsAndRecordCellsOfTheirColumnsTypes)
{
    // Six rows: captions, first date, two records, second date, one record; the second record's
    // empty cells C4 to E4 print nothing.
    EXPECT_THAT(exportAndDump(twoDateQuotes()),
                ElementsAre(formatLine(), "sheet Sheet1 6",  //
                            "Sheet1!A1 text '證券代號'", "Sheet1!B1 text '證券名稱'", "Sheet1!C1 text '成交張數'",
                            "Sheet1!D1 text '收盤價'", "Sheet1!E1 text '漲跌'",  //
                            "Sheet1!A2 text '交易日期 : 2008/1/10 '",  //
                            "Sheet1!A3 text '2330'", "Sheet1!B3 text '台積電'", "Sheet1!C3 number 12345.0 #,##0",
                            "Sheet1!D3 number 61.5 0.00", "Sheet1!E3 text '▲'",  //
                            "Sheet1!A4 text '2317'", "Sheet1!B4 text '鴻海'",  //
                            "Sheet1!A5 text '交易日期 : 2008/1/9 '",  //
                            "Sheet1!A6 text '2330'", "Sheet1!B6 text '台積電'", "Sheet1!C6 number 1234567.0 #,##0",
                            "Sheet1!D6 number 60.05 0.00", "Sheet1!E6 text '▼'"));
}

TEST_P(SpreadsheetExport, EmptyTableGivesOneSheetOfCaptions)
{
    FakeExportRows rows({{"Code", ""}, {"Volume", "#,##0"}});
    // With no records the sheet still holds its caption row and nothing else.
    EXPECT_THAT(exportAndDump(rows),
                ElementsAre(formatLine(), "sheet Sheet1 1", "Sheet1!A1 text 'Code'", "Sheet1!B1 text 'Volume'"));
}

TEST_P(SpreadsheetExport, KeepsMarkupCharactersAsText)
{
    FakeExportRows rows({{"<th>", ""}});
    rows.group("<b>&").record({{"<script>alert('x\"')</script>"}});
    // Markup stays literal text; the dumper escapes apostrophes inside its quoted output with a
    // backslash.
    EXPECT_THAT(exportAndDump(rows), ElementsAre(formatLine(), "sheet Sheet1 3", "Sheet1!A1 text '<th>'",
                                                 "Sheet1!A2 text '<b>&'",
                                                 "Sheet1!A3 text '<script>alert(\\'x\"\\')</script>'"));
}

// Text long enough that the workbook outgrows what the compound file's
// header can index (109 FAT sectors, 7 MB).
FakeExportRows seventyThousandRecords()
{
    // 70000 records of a 100-character text and the record's number, enough for the BIFF8 file to
    // need more than the header's 109 FAT entries.
    FakeExportRows rows({{"Text", ""}, {"Number", "0"}});
    const std::string filler(100, 'x');
    for (int record = 0; record < 70000; ++record)
        rows.record({{filler}, {std::to_string(record), record}});
    return rows;
}

TEST_P(SpreadsheetExport, RowsBeyond65536GoOnAFurtherSheetUnderTheCaptionsAgain)
{
    const std::vector<std::string> lines = exportAndDump(seventyThousandRecords());
    std::vector<std::string> sheets;
    std::vector<double> numbers;
    for (const std::string& line : lines) {
        // Collects the sheet lines and, from every numeric cell, the value after " number ", so
        // the record numbers can be checked for order and completeness.
        if (line.starts_with("sheet "))
            sheets.push_back(line);
        if (line.find(" number ") != std::string::npos)
            numbers.push_back(std::stod(line.substr(line.find(" number ") + 8)));
    }
    // Sheet1 holds the caption row plus records 0 to 65534, 65536 rows; Sheet2 repeats the
    // captions and takes the remaining 70000 − 65535 = 4465 records, 4466 rows.
    EXPECT_THAT(sheets, ElementsAre("sheet Sheet1 65536", "sheet Sheet2 4466"));
    std::vector<double> expected(70000);
    for (int record = 0; record < 70000; ++record)
        expected[record] = record;
    // Each number from 0 to 69999 appears exactly once and in order across both sheets, so no
    // record is lost or doubled at the split.
    EXPECT_THAT(numbers, ElementsAreArray(expected));
    // Record 65534 is the last row of Sheet1 and record 65535 the first record row of Sheet2,
    // right under its repeated captions.
    for (const char* line : {"Sheet1!A1 text 'Text'", "Sheet1!B65536 number 65534.0 0", "Sheet2!A1 text 'Text'",
                             "Sheet2!B1 text 'Number'", "Sheet2!B2 number 65535.0 0", "Sheet2!B4466 number 69999.0 0"})
        EXPECT_THAT(lines, testing::Contains(line));
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetExport, testing::Values(excel, xml),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExcelExport, LargeWorkbookIndexesItsAllocationTableThroughDifatSectors)
{
    TempDir dir;
    const auto file = dir.path("large.xls");
    writeExcelExport(seventyThousandRecords(), file);
    // The first 76 bytes of the compound file header reach the DIFAT sector count.
    std::ifstream in(file, std::ios::binary);
    unsigned char header[76];
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // Little-endian counts from the compound file header: bytes 44 and 45 give the number of FAT
    // sectors, bytes 72 and 73 the number of DIFAT sectors; only the low two bytes of each
    // four-byte field are read.
    const auto fatSectors = header[44] | header[45] << 8;
    const auto difatSectors = header[72] | header[73] << 8;
    // More than 109 FAT sectors cannot all be listed in the header, so one DIFAT sector must list
    // the rest, and the dumper must still reach the last cell.
    EXPECT_GT(fatSectors, 109);
    EXPECT_EQ(difatSectors, 1);
    EXPECT_THAT(dumpSpreadsheet(file), testing::Contains("Sheet2!B4466 number 69999.0 0"));
}

TEST(XmlExport, EscapesMarkupAndDropsCharactersXmlCannotHold)
{
    TempDir dir;
    const auto file = dir.path("quotes.xml");
    FakeExportRows rows({{"Name", ""}});
    // The control characters 0x01 and 0x1F are not allowed in XML 1.0 and must be dropped, while
    // the tab is kept and the markup escaped.
    rows.record({{"<script>&\x01\x1F\t"}});
    writeXmlExport(rows, file);
    const std::string xml = readFile(file);
    EXPECT_THAT(xml, HasSubstr("&lt;script&gt;&amp;\t</Data>"));
    EXPECT_THAT(xml, Not(HasSubstr("<script>")));
    // The dumper reads the escaped text back as the original markup, followed by the tab alone.
    EXPECT_THAT(dumpSpreadsheet(file), testing::Contains("Sheet1!A2 text '<script>&\\t'"));
}

}  // namespace
}  // namespace exporters
