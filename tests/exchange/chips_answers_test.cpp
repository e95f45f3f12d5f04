// The exchanges' answers about the day's chips, written after the shapes
// they are known to have, today's and the older ones, read into rows.
#include "exchange/chips_answers.h"

#include "tests/support/exchange_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace exchange;
using testing::ElementsAre;

namespace {

// Writes the code, the name and each value, with "-" for an empty value. Values stay strings
// without thousands separators: the TPEx margin fixture's "9,663" comes out as 9663.
std::string describe(const ChipsRow& row)
{
    std::string text = row.code + " " + row.name + ":";
    for (const std::string& value : row.values)
        text += " " + (value.empty() ? "-" : value);
    return text;
}

// Fails the case whenever the answer reads as empty or reports any problem row, so every layout
// must read cleanly. The rows come back described in the answer's order.
std::vector<std::string> rowsOf(ChipsSource source, const char* fixtureName)
{
    const ChipsAnswer answer = readChipsAnswer(source, fixture(fixtureName).toStdString());
    EXPECT_TRUE(answer.hasData) << fixtureName;
    EXPECT_THAT(answer.problems, testing::IsEmpty()) << fixtureName;
    std::vector<std::string> rows;
    for (const ChipsRow& row : answer.rows)
        rows.push_back(describe(row));
    return rows;
}

// Institutional rows carry four values, margin rows two and valuation rows three. The 2014 answers
// have other shapes, sixteen fields at the stock exchange and the rows in a second table at TPEx,
// and must give the same columns. A blank cell, such as 2317's third value or a PER of "-", reads
// as an empty value.
TEST(ChipsAnswers, EveryLayoutGivesItsValuesByTheirCaptions)
{
    const struct {
        ChipsSource source;
        const char* fixture;
        std::vector<std::string> rows;
        const char* layout;
    } cases[] = {
        {ChipsSource::TwseInstitutional, "chips/twse_t86_20230130.json",
         {"2330 台積電: 45213258 -378000 -1318224 43517034", "0050 元大台灣50: 887305 0 1520000 2407305",
          "2317 鴻海: 6516344 -1994000 - 4522344"},
         "today: foreign investors apart from foreign dealers, who are added in"},
        {ChipsSource::TwseInstitutional, "chips/twse_t86_20141201.json",
         {"2330 台積電: 13113520 310000 -921000 12502520"}, "2014: sixteen fields"},
        {ChipsSource::TpexInstitutional, "chips/tpex_insti_20230130.json",
         {"6488 環球晶: 883120 245000 -9000 1119120", "730001 某權證購01: 5000 0 0 5000", "006201 元大富櫃50: -4000 0 0 -4000"},
         "today: seven groups under the same captions"},
        {ChipsSource::TpexInstitutional, "chips/tpex_insti_20141201.json", {"6488 環球晶: 131000 -12000 3000 122000"},
         "2014: the rows in the second table"},
        {ChipsSource::TwseMargin, "chips/twse_margin_20230130.json", {"0050 元大台灣50: 2965 115", "2330 台積電: 19387 1633"},
         "the second table, by the two 今日餘額"},
        {ChipsSource::TpexMargin, "chips/tpex_margin_20230130.json", {"6488 環球晶: 1684 93", "8069 元太: 9663 1115"},
         "資餘額 and 券餘額, not 前資餘額"},
        {ChipsSource::TwseValuation, "chips/twse_bwibbu_20230130.json",
         {"1101 台泥: 30.79 5.41 1.27", "2330 台積電: 14.24 2.04 4.53", "1437 勤益控: - 0.00 0.91"}, "本益比 - is none"},
        {ChipsSource::TpexValuation, "chips/tpex_pe_20230130.json", {"6488 環球晶: 12.91 4.61 3.02", "8069 元太: - 0.91 6.11"},
         "names padded with blanks"},
    };
    // The layout text is printed only when a case fails, to tell which shape broke.
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(c.source, c.fixture), c.rows) << c.fixture << ": " << c.layout;
}

// Each of these reads with hasData false and no rows instead of throwing: fixture answers for a
// date without data, an OK answer whose data list is empty, and tables with nothing in them.
TEST(ChipsAnswers, ADateWithoutDataIsNoFailure)
{
    const struct {
        ChipsSource source;
        std::string json;
    } cases[] = {
        {ChipsSource::TwseMargin, fixture("chips/twse_margin_nodata.json").toStdString()},
        {ChipsSource::TpexMargin, fixture("chips/tpex_margin_nodata.json").toStdString()},
        {ChipsSource::TwseInstitutional, R"({"stat":"OK","fields":["證券代號"],"data":[]})"},
        {ChipsSource::TpexValuation, R"({"stat":"ok","tables":[{},{}]})"},
    };
    for (const auto& c : cases) {
        const ChipsAnswer answer = readChipsAnswer(c.source, c.json);
        EXPECT_FALSE(answer.hasData) << c.json;
        EXPECT_TRUE(answer.rows.empty()) << c.json;
    }
}

TEST(ChipsAnswers, ABadRowIsNamedAndAnUnknownAnswerFails)
{
    std::string json = fixture("chips/tpex_margin_20230130.json").toStdString();
    // Swaps 8069's "9,663" balance, seven characters with its quotes, for a cell that is not a
    // number. That row is left out and named by its 1-based position and code, while 6488 is still
    // read.
    json.replace(json.find("\"9,663\""), 7, "\"九千\"");
    const ChipsAnswer answer = readChipsAnswer(ChipsSource::TpexMargin, json);
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_EQ(answer.rows[0].code, "6488");
    EXPECT_THAT(answer.problems, ElementsAre("第 2 列（8069）：「資餘額」不是數字：「九千」"));

    // Whole answers that cannot be read throw AnswerError: a block page, a stat that is only an
    // error message, and a valuation answer read as institutional data, whose fields do not match.
    for (const std::string& bad : {std::string("<html>FOR SECURITY REASONS</html>"),
                                   std::string(R"({"stat":"查詢日期大於今日，請重新查詢!"})"),
                                  fixture("chips/twse_bwibbu_20230130.json").toStdString()}) {
        // Only the first 40 characters of the answer are printed on failure.
        EXPECT_THROW(readChipsAnswer(ChipsSource::TwseInstitutional, bad), AnswerError) << bad.substr(0, 40);
    }
}

}  // namespace
