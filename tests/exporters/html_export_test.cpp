/*
 * Checks the HTML export by writing a temporary file and reading it back: grid rows given in code
 * page 950 come out as a UTF-8 page with one table row per group or record, group rows spanning
 * all columns, numbers and rise or fall marks tagged with classes that a style block aligns or
 * colours, and every text from captions, groups and cells escaped.
 */
#include "exporters/writers.h"

#include "tests/exporters/quote_rows.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace exporters {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The TempDir is local to the call, so each export goes to a fresh directory.
std::string exportHtml(const FakeExportRows& rows)
{
    TempDir dir;
    const auto file = dir.path("quotes.htm");
    writeHtmlExport(rows, file);
    return readFile(file);
}

TEST(HtmlExport, WritesAUtf8PageWithTheGridRowsAndMarksColouredAsInTheGrid)
{
    const std::string html = exportHtml(twoDateQuotes());
    EXPECT_THAT(html, StartsWith("<!DOCTYPE html>\n"));
    // Each fragment is looked for anywhere in the page; the third pins the rows of the first date,
    // including the second record, whose empty cells still get td elements and whose empty mark
    // cell has no class.
    const char* const parts[] = {
        "<meta charset=\"UTF-8\">",
        "<tr><th>證券代號</th><th>證券名稱</th><th>成交張數</th><th>收盤價</th><th>漲跌</th></tr>",
        "<tr><td class=\"group\" colspan=\"5\">交易日期 : 2008/1/10 </td></tr>\n"
        "<tr><td>2330</td><td>台積電</td><td class=\"number\">12,345</td><td class=\"number\">61.50</td>"
        "<td class=\"rise\">▲</td></tr>\n"
        "<tr><td>2317</td><td>鴻海</td><td class=\"number\"></td><td class=\"number\"></td><td></td></tr>\n"
        "<tr><td class=\"group\" colspan=\"5\">交易日期 : 2008/1/9 </td></tr>\n",
        "<td class=\"fall\">▼</td>",
        "td.number { text-align: right; }",
        "td.rise { color: #FF0000; }",
        "td.fall { color: #008000; }",
        "</table>\n</body>\n</html>\n",
    };
    for (const char* part : parts)
        EXPECT_THAT(html, HasSubstr(part));
}

TEST(HtmlExport, IndentsNestedGroupsByTheirLevel)
{
    FakeExportRows rows = quoteColumns();
    // The second group is given level 1, which shows as a 2em left padding on its row.
    rows.group(big5("交易日期 : 2008/1/9 ")).group(big5("證券代號 : 2330 "), 1);
    EXPECT_THAT(exportHtml(rows),
                HasSubstr("<tr><td class=\"group\" colspan=\"5\" style=\"padding-left: 2em\">證券代號 : 2330 </td></tr>"));
}

TEST(HtmlExport, EscapesMarkupInEveryText)
{
    FakeExportRows rows({{"<th>", ""}, {"R&D", "0.00"}});
    rows.group("<b>").record({{"<script>alert('x\"')</script>"}, {"1&2", 1.2}});
    const std::string html = exportHtml(rows);
    // Ampersand, angle brackets, apostrophe and double quote become &amp;, &lt;, &gt;, &#39; and
    // &quot; in captions, group text and cells alike.
    for (const char* escaped : {"<th>&lt;th&gt;</th><th>R&amp;D</th>", ">&lt;b&gt;</td>",
                                "<td>&lt;script&gt;alert(&#39;x&quot;&#39;)&lt;/script&gt;</td>", ">1&amp;2</td>"})
        EXPECT_THAT(html, HasSubstr(escaped));
    // No raw script tag survives anywhere in the page.
    EXPECT_THAT(html, Not(HasSubstr("<script")));
}

}  // namespace
}  // namespace exporters
