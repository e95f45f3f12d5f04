// The ISIN lists: every security with its kind and industry, warrants left out.
#include "exchange/isin_page.h"

#include "tables/cp950.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

// Joins each security's code, name, kind and industry with "|" and converts the code page 950
// result to UTF-8, so expectations can be written as UTF-8 literals; an empty industry leaves a
// trailing "|".
std::vector<std::string> described(const std::string& page)
{
    std::vector<std::string> rows;
    for (const exchange::IsinSecurity& security : exchange::readIsinPage(page))
        rows.push_back(tables::fromCp950(security.code + "|" + security.name + "|" + security.kind + "|" + security.industry));
    return rows;
}

// Securities come out in the order of the fixture pages; a security with no industry keeps its
// kind but ends in an empty field.
TEST(IsinPage, EverySecurityUnderItsHeadingWithoutWarrants)
{
    EXPECT_THAT(described(readFile(FIXTURES_DIR "/isin_listed.htm")),
                ElementsAre("1101|台泥|股票|水泥工業", "2330|台積電|股票|半導體業", "2317|鴻海|股票|其他電子業",
                            "9105|泰金寶-DR|股票|", "0050|元大台灣50|ETF|", "2881A|富邦特|特別股|金融保險業"));
    EXPECT_THAT(described(readFile(FIXTURES_DIR "/isin_otc.htm")),
                ElementsAre("6488|環球晶|股票|半導體業", "8069|元太|股票|光電業", "5314|世紀恒|股票|其他業"))
        << "blanks and &nbsp; trimmed; a name of code page 950's own characters";
}

TEST(IsinPage, ColumnsAreFoundByTheirCaptionsAndTheIndustryIsOptional)
{
    // Builds a one-table page in code page 950: the caption row, a single kind heading cell
    // spanning three columns, then one security row whose code and name share a cell, separated by
    // an ideographic space.
    const auto page = [](const char* captions, const char* row) {
        return tables::toCp950(std::string("<table><tr>") + captions + "</tr><tr><td colspan=3>股票</td></tr><tr>" + row +
                               "</tr></table>");
    };
    EXPECT_THAT(described(page("<td>產業別<td>有價證券代號及名稱<td>ISIN", "<td>水泥工業<td>1101　台泥<td>TW0001101004")),
                ElementsAre("1101|台泥|股票|水泥工業"));
    // With no industry caption the security still reads, with an empty industry; this
    // code-and-name caption is shorter than the one above and is still recognised.
    EXPECT_THAT(described(page("<td>ISIN<td>證券代號及名稱", "<td>TW0001101004<td>1101　台泥")),
                ElementsAre("1101|台泥|股票|"));
}

TEST(IsinPage, PagesWithoutTheTableGiveNone)
{
    // An empty page, a page with no table and a row of a single cell all yield no securities
    // rather than an error.
    for (const char* page : {"", "<html><body>FOR SECURITY REASONS</body></html>", "<TR><TD>only one cell"})
        EXPECT_TRUE(exchange::readIsinPage(page).empty()) << page;
}

}  // namespace
