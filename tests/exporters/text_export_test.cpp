/*
 * Checks the text export byte for byte: the captions line, an empty line, then one line per group
 * and per record, with cells separated by a line feed, lines ended by CR LF and everything in code
 * page 950.
 */
#include "exporters/writers.h"

#include "tests/exporters/quote_rows.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace exporters {
namespace {

struct TextCase {
    const char* name;
    FakeExportRows rows;
    const char* expectedUtf8;
};

TEST(TextExport, WritesCaptionsAnEmptyRowThenEachGroupAndRecordInCodePage950)
{
    const TextCase cases[] = {
        {"two dates", twoDateQuotes(),
         "證券代號\n證券名稱\n成交張數\n收盤價\n漲跌\r\n"
         "\r\n"
         "交易日期 : 2008/1/10 \r\n"
         "2330\n台積電\n12,345\n61.50\n▲\r\n"
         "2317\n鴻海\n\n\n\r\n"
         "交易日期 : 2008/1/9 \r\n"
         "2330\n台積電\n1,234,567\n60.05\n▼\r\n"},
        {"no rows", quoteColumns(), "證券代號\n證券名稱\n成交張數\n收盤價\n漲跌\r\n\r\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir.path("quotes.txt");
        writeTextExport(c.rows, file);
        // The UTF-8 expectation is converted with big5 before comparing, since the file holds code
        // page 950 bytes; each case overwrites the same path.
        EXPECT_EQ(readFile(file), big5(c.expectedUtf8)) << c.name;
    }
}

}  // namespace
}  // namespace exporters
