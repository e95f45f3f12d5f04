/*
 * Checks the quote page's text helpers one table of cases at a time. GetCellText cuts a cell's
 * text out of a line. CellToFloat reads a cell as a number or throws a tables::Error naming the
 * text. StrReplaceAll rewrites a string in place and reports whether it matched, and
 * GetFluctuationSign maps the full-width signs. Inputs and expected texts are written in UTF-8 and
 * go through big5 wherever the helper works on code page 950.
 */
#include "tests/support/big5.h"
#include "quotes/text_functions.h"
#include "tables/errors.h"

#include <gtest/gtest.h>

using namespace quotes;

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(GetCellText, TakesTheTextBetweenTheMarkers)
{
    // The text runs from just past "size=2>" to the first "</FONT>" after it, trimmed. Without the
    // marker it starts at index 6, so "0123456789</FONT>" gives "6789" and the colour cell gives
    // everything from its 'O'. When the end marker is missing or comes before the start, the
    // result is empty.
    const TextCase cases[] = {
        {"<TD align=right><FONT size=2>12,345</FONT></TD>", "12,345"},
        {"<TD><FONT size=2>  2330 \t</FONT></TD>", "2330"},
        {"<TD><FONT size=2>台積電</FONT></TD>", "台積電"},
        {"<TD><FONT size=2 color=red>＋</FONT></TD>", "ONT size=2 color=red>＋"},  // no "size=2>" here
        {"<TD><FONT size=2></FONT></TD>", ""},
        {"<TD><FONT size=2>1101", ""},                 // no "</FONT>"
        {"0123456789</FONT>", "6789"},                  // no "size=2>": from the seventh character
        {"012345</FONT>", ""},
        {"</FONT><FONT size=2>9", ""},                  // "</FONT>" before "size=2>"
        {"<FONT size=2>a</FONT><FONT size=2>b</FONT>", "a"},
        {"", ""},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(GetCellText(big5(line)), big5(expected)) << line;
}

TEST(CellToFloat, DropsCommasAndReadsEmptyAsZero)
{
    const tables::RegionalSettings settings;
    // Commas are removed before the text is read, so "1,,2" is read as "12". A cell that is empty
    // or only blanks reads as 0.
    const std::pair<const char*, double> cases[] = {
        {"1,234", 1234}, {"12,345.67", 12345.67}, {"", 0}, {"  \t", 0}, {" -0.50 ", -0.5}, {"+3", 3}, {"1E3", 1000},
        {"1,,2", 12},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CellToFloat(text, settings), expected) << text;

    tables::RegionalSettings comma;
    comma.decimalSeparator = ',';
    EXPECT_EQ(CellToFloat("12,5", comma), 125);  // commas go first, whatever the separator
}

TEST(CellToFloat, NamesTheTextThatIsNoNumber)
{
    // The message quotes the text after commas are removed and blanks trimmed. So ",,," throws and
    // names an empty text, while an empty cell reads as 0.
    const TextCase cases[] = {
        {"--", "'--' is not a valid floating point value"},
        {",,,", "'' is not a valid floating point value"},
        {" 1 2 ", "'1 2' is not a valid floating point value"},
        {"1.2.3", "'1.2.3' is not a valid floating point value"},
        {"X 1,000", "'X 1000' is not a valid floating point value"},
    };
    for (const auto& [text, message] : cases) {
        try {
            CellToFloat(text, tables::RegionalSettings{});
            ADD_FAILURE() << text << " converted";
        } catch (const tables::Error& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

struct ReplaceCase {
    std::string text;
    const char* pattern;
    const char* replacement;
    bool caseSensitive;
    std::string expected;
    bool found;
};

TEST(StrReplaceAll, ReplacesEveryOccurrenceLeftToRight)
{
    const std::string xu = big5("許");  // B3 5C: its second byte is "\"
    // Matches are taken left to right without overlap ("aaa" gives "ba"), and case is ignored
    // unless asked for. An empty pattern changes nothing and returns false. The second byte of a
    // double-byte character is never taken as a match.
    const ReplaceCase cases[] = {
        {"1,234,567", ",", "", false, "1234567", true},
        {"aaa", "aa", "b", true, "ba", true},
        {"abc", "", "x", true, "abc", false},
        {"abc", "d", "x", true, "abc", false},
        {"aXbx", "x", "-", false, "a-b-", true},
        {"aXbx", "x", "-", true, "aXb-", true},
        {"ab", "b", "bb", true, "abb", true},        // the replacement is not searched again
        {xu + "\\", "\\", "/", true, xu + "/", true},  // never a match on a second byte
        {xu, "\\", "/", true, xu, false},
    };
    for (auto [text, pattern, replacement, caseSensitive, expected, found] : cases) {
        EXPECT_EQ(StrReplaceAll(text, pattern, replacement, caseSensitive), found) << expected;
        EXPECT_EQ(text, expected);
    }
}

TEST(StrReplaceAll, TakesAHugeNumberOfOccurrences)
{
    std::string text(2'000'000, ',');
    text += "7";
    EXPECT_TRUE(StrReplaceAll(text, ",", "", false));
    EXPECT_EQ(text, "7");
}

TEST(GetFluctuationSign, ReadsTheFullWidthSigns)
{
    // A full-width plus gives ▲ even when a full-width minus comes before it. ASCII signs and
    // blanks give an empty text.
    const TextCase cases[] = {
        {"<TD><FONT size=2 color=red>＋</FONT></TD>", "▲"},
        {"<TD><FONT size=2 color=green>－</FONT></TD>", "▼"},
        {"－＋", "▲"},
        {"<TD><FONT size=2> </FONT></TD>", ""},
        {"+-", ""},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(GetFluctuationSign(big5(line)), big5(expected)) << line;
}

}  // namespace
