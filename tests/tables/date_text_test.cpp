/*
 * Tests formatDate and parseDate, which write and read dates by the short date format and date
 * separator of RegionalSettings. In the format, runs of 'y', 'M' and 'd' give the fields, '/'
 * stands for the separator, and other characters, multibyte ones included, are written as they
 * are. Reading takes the numbers in the format's order and places a left-out or short year by the
 * current year passed in.
 */
#include "tests/support/big5.h"
#include "tables/date_text.h"

#include <gtest/gtest.h>

namespace tables {
namespace {

using namespace std::chrono;

RegionalSettings withDateFormat(const char* format, char separator)
{
    RegionalSettings s;
    s.shortDateFormat = format;
    s.dateSeparator = separator;
    return s;
}

// Fixed so that cases with a left-out or two-digit year do not hang on the day the test runs: with
// it, "75" reads as 2075 and "76" as 1976.
constexpr year kCurrentYear{2026};

struct FormatCase {
    const char* format;
    char separator;
    year_month_day date;
    const char* expected;
};

TEST(FormatDate, FollowsTheShortDateFormat)
{
    // One letter drops leading zeros and two letters pad to two digits; "yy" and "y" keep the last
    // two digits of the year, and "yyyy" pads to four, so year 987 writes as 0987.
    const FormatCase cases[] = {
        {"yyyy/M/d", '/', 2008y / 1 / 5, "2008/1/5"},
        {"yyyy/M/d", '/', 2008y / 12 / 31, "2008/12/31"},
        {"yyyy/MM/dd", '/', 2008y / 1 / 5, "2008/01/05"},
        {"yyyy/M/d", '-', 2008y / 1 / 5, "2008-1-5"},
        {"dd.MM.yy", '.', 2008y / 1 / 5, "05.01.08"},
        {"dd/MM/yy", '.', 1999y / 11 / 23, "23.11.99"},
        {"M/d/yyyy", '/', 987y / 3 / 4, "3/4/0987"},
        {"d/M/y", '/', 2000y / 7 / 9, "9/7/00"},
        {"yyyy-MM-dd", '/', 2026y / 2 / 28, "2026-02-28"},
        {"yyyy, d-M", '/', 2008y / 1 / 5, "2008, 5-1"},
        {"yyyy年M月d日", '/', 2008y / 1 / 5, "2008年1月5日"},
        {"千yyyy/刀/d", '/', 2008y / 1 / 5, "千2008/刀/5"},  // trail bytes 'd' and 'M' are no letters
    };
    for (const auto& c : cases) {
        // Both the format and the expected text go through big5, so the cases with multibyte
        // characters are checked in that form.
        const auto format = big5(c.format);
        EXPECT_EQ(formatDate(c.date, withDateFormat(format.c_str(), c.separator)), big5(c.expected)) << c.format;
    }
}

struct ParseCase {
    const char* format;
    char separator;
    const char* text;
    year_month_day expected;
};

TEST(ParseDate, ReadsTheNumbersInTheFormatsOrder)
{
    // Blanks around the numbers and leading zeros are allowed. A year of one or two digits falls
    // in 1976 to 2075, one of three or four digits is taken as written, and a left-out year is
    // kCurrentYear.
    const ParseCase cases[] = {
        {"yyyy/M/d", '/', "2008/1/5", 2008y / 1 / 5},
        {"yyyy/M/d", '/', "2008/01/05", 2008y / 1 / 5},
        {"yyyy/M/d", '/', " 2008 / 1 / 5 ", 2008y / 1 / 5},
        {"yyyy/M/d", '/', "2008/2/29", 2008y / 2 / 29},
        {"yyyy/M/d", '/', "1/5", kCurrentYear / 1 / 5},
        {"yyyy/M/d", '/', "08/1/5", 2008y / 1 / 5},
        {"yyyy/M/d", '/', "8/1/5", 2008y / 1 / 5},
        {"yyyy/M/d", '/', "80/1/5", 1980y / 1 / 5},
        {"yyyy/M/d", '/', "75/1/5", 2075y / 1 / 5},
        {"yyyy/M/d", '/', "76/1/5", 1976y / 1 / 5},
        {"yyyy/M/d", '/', "0/1/5", 2000y / 1 / 5},
        {"yyyy/M/d", '/', "008/1/5", 8y / 1 / 5},
        {"yyyy/M/d", '/', "0001/1/1", 1y / 1 / 1},
        {"yyyy/M/d", '/', "9999/12/31", 9999y / 12 / 31},
        {"dd.MM.yy", '.', "05.01.08", 2008y / 1 / 5},
        {"dd.MM.yy", '.', "5.1", kCurrentYear / 1 / 5},
        {"M/d/yyyy", '-', "12-31-1999", 1999y / 12 / 31},
        {"M/d/yyyy", '-', "12-31", kCurrentYear / 12 / 31},
        {"d M yyyy", ' ', "5 1 2008", 2008y / 1 / 5},
        {"M/d/yy", '/', "2008/1/5", 2008y / 1 / 5},  // a four-digit year first reads in any order
        {"dd/MM/yyyy", '/', "1999/12/31", 1999y / 12 / 31},
        {"卡 yyyy/M/d", '/', "2008/1/5", 2008y / 1 / 5},  // trail byte 'd' is no letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDate(c.text, withDateFormat(c.format, c.separator), kCurrentYear), c.expected) << c.text;
}

TEST(ParseDate, RejectsWhatIsNoDate)
{
    const char* const cases[] = {
        "2008/2/30", "2007/2/29", "2008/13/1", "2008/0/1", "2008/1/0", "0000/1/1", "2008/1/5x",
        "2008/1/5/", "2008/1/5/1", "",         "   ",      "2008",     "2008/",     "/1/5",     "2008//5",
        "12008/1/5", "2008/00001/5", "2008-1-5", "2008/1 5", "+2008/1/5", "2008/1/-5", "1/32",   "2008.1.5",
    };
    // The default settings read year, month and day with '/', so each text below fails for its own
    // reason: a day the month lacks, year zero, a part too many or too long, a sign, or another
    // separator.
    const RegionalSettings taiwan;
    for (const char* text : cases)
        EXPECT_EQ(parseDate(text, taiwan, kCurrentYear), std::nullopt) << '"' << text << '"';
}

TEST(ParseDate, LeavesOutTheYearOnlyAtEitherEnd)
{
    // With the year in the middle, the year may not be left out, so two numbers make no date.
    EXPECT_EQ(parseDate("1/5", withDateFormat("M/yyyy/d", '/'), kCurrentYear), std::nullopt);
    EXPECT_EQ(parseDate("1/2008/5", withDateFormat("M/yyyy/d", '/'), kCurrentYear), 2008y / 1 / 5);
}

TEST(DateText, WrittenDatesReadBack)
{
    const RegionalSettings formats[] = {RegionalSettings{}, withDateFormat("dd.MM.yy", '.'),
                                        withDateFormat("M/d/yyyy", '-')};
    for (const auto& settings : formats) {
        // Two-digit years only read back within their window.
        for (sys_days day = sys_days(1977y / 1 / 1); day < sys_days(2076y / 1 / 1); day += days(13)) {
            // A date every 13 days from 1977 up to 2075, so days and months vary; each is written
            // and read back under all three settings.
            const year_month_day date{day};
            const std::string text = formatDate(date, settings);
            EXPECT_EQ(parseDate(text, settings, kCurrentYear), date) << text;
        }
    }
}

}  // namespace
}  // namespace tables
