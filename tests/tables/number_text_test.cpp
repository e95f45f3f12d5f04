/*
 * Tests the number texts: formatNumber by a pattern of '0', '#', ',' and '.', generalNumberText
 * with fifteen significant digits, fixedCurrencyText with the settings' currency decimals, and the
 * strict parseNumber with the plain-decimal readers. Separators come from RegionalSettings. Random
 * cases check that written texts read back to values that write the same text. They also check
 * that bytes following a value in a block do not change how it reads.
 */
#include "tables/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace tables {
namespace {

// Comma decimals, dot thousands and no currency decimals, against the default's '.', ',' and two
// currency decimals.
RegionalSettings european()
{
    RegionalSettings s;
    s.decimalSeparator = ',';
    s.thousandSeparator = '.';
    s.currencyDecimals = 0;
    return s;
}

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(FormatNumber, RoundsHalfAwayFromZeroOnTheDecimalDigits)
{
    // The value is first taken to 15 significant digits and only then rounded half away from zero
    // at the pattern's last decimal, so 2.675 becomes 2.67500000000000 and writes as 2.68; a
    // result that rounds to zero drops its minus sign.
    const FormatCase cases[] = {
        {2.675, "0.00", "2.68"},  // binary value lies below 2.675
        {-0.125, "0.00", "-0.13"},
        {1.005, "0.00", "1.01"},
        {1.0049999999999997, "0.00", "1.01"},  // 17 digits, 1.00500000000000 at 15
        {0.1 + 0.2, "0.00", "0.30"},
        {12.5, "0.00", "12.50"},
        {-3, "0.00", "-3.00"},
        {0, "0.00", "0.00"},
        {-0.004, "0.00", "0.00"},
        {-0.0, "0.00", "0.00"},
        {0.995, "0.00", "1.00"},
        {99.995, "0.00", "100.00"},
        {0.5, "#,##0", "1"},
        {-0.5, "#,##0", "-1"},
        {0.49, "#,##0", "0"},
        {-0.49, "#,##0", "0"},
        {1234567.891, "#,##0", "1,234,568"},
        {999.5, "#,##0", "1,000"},
        {-123456, "#,##0", "-123,456"},
        {100000, "#,##0", "100,000"},
        {1e20, "#,##0", "100,000,000,000,000,000,000"},
        {7.5, "0", "8"},
        {0.25, "#.##", ".25"},
        {5, "000", "005"},
        {1.5, "0.0#", "1.5"},
        {1.555, "0.0#", "1.56"},
        {1234.5, "#,##0.00", "1,234.50"},
        {562949953421311.75, "0.00", "562949953421312.00"},  // the 15 digits drop the decimals first
    };
    const RegionalSettings taiwan;
    // '0' always writes a digit and '#' only a needed one, so 5 with "000" gives 005, 0.25 with
    // "#.##" gives .25, and 1.5 with "0.0#" keeps one decimal.
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern, taiwan), c.expected) << c.value << " " << c.pattern;
}

TEST(FormatNumber, UsesTheRegionalSeparators)
{
    EXPECT_EQ(formatNumber(1234567.891, "#,##0", european()), "1.234.568");
    EXPECT_EQ(formatNumber(1234.5, "#,##0.00", european()), "1.234,50");
    // Rounding away from zero is the same under either separator.
    EXPECT_EQ(formatNumber(-2.675, "0.00", european()), "-2,68");
}

struct TextCase {
    double value;
    const char* expected;
};

TEST(GeneralNumberText, KeepsFifteenSignificantDigits)
{
    // Up to 15 significant digits are kept, with trailing zeros dropped. A value whose rounded
    // integer part needs 16 digits, or that lies below 0.0001, is written as mantissa, 'E' and
    // exponent, with no '+' and no leading zeros, as 1E15 and 9.999E-5 show.
    const TextCase cases[] = {
        {250, "250"},
        {12.5, "12.5"},
        {-0.75, "-0.75"},
        {0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"},
        {-0.00012345, "-0.00012345"},
        {999999999999999, "999999999999999"},
        {123456789.123456789, "123456789.123457"},
        {1e15, "1E15"},
        {999999999999999.9, "1E15"},
        {123456789012344.5, "123456789012344"},  // an exact tie at the 16th digit goes to even
        {123456789012345.5, "123456789012346"},  // 16 integer digits once rounded to 15
        {1.5e-5, "1.5E-5"},
        {-2e-7, "-2E-7"},
        {0.00009999, "9.999E-5"},
        {1.23456789012345e20, "1.23456789012345E20"},
        {-1.7976931348623157e308, "-1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
    };
    const RegionalSettings taiwan;
    for (const auto& c : cases)
        EXPECT_EQ(generalNumberText(c.value, taiwan), c.expected) << c.value;
    EXPECT_EQ(generalNumberText(-12.5, european()), "-12,5");
    // The decimal separator is used in the exponent form too.
    EXPECT_EQ(generalNumberText(1.5e-5, european()), "1,5E-5");
}

TEST(FixedCurrencyText, WritesExactlyTheCurrencyDecimals)
{
    // No thousands separators and always the currency decimals, rounding half away from zero as
    // formatNumber does; 1e15 still falls back to the exponent form.
    const TextCase cases[] = {
        {250, "250.00"},
        {1234567.891, "1234567.89"},
        {2.675, "2.68"},
        {-0.125, "-0.13"},
        {-0.001, "0.00"},
        {0.1 + 0.2, "0.30"},
        {999999999999999, "999999999999999.00"},
        {1e15, "1E15"},
        {1e-10, "0.00"},
    };
    const RegionalSettings taiwan;
    for (const auto& c : cases)
        EXPECT_EQ(fixedCurrencyText(c.value, taiwan), c.expected) << c.value;

    // With no currency decimals, halves round away from zero on either side: 249.5 to 250 and
    // -249.5 to -250.
    const TextCase noDecimals[] = {{250, "250"}, {249.5, "250"}, {-249.5, "-250"}, {0.4, "0"}, {1234.5, "1235"}};
    for (const auto& c : noDecimals)
        EXPECT_EQ(fixedCurrencyText(c.value, european()), c.expected) << c.value;

    RegionalSettings three;
    three.currencyDecimals = 3;
    three.decimalSeparator = ',';
    // Three currency decimals pad 12.5 to 12,500, where the comma is the decimal separator.
    EXPECT_EQ(fixedCurrencyText(12.5, three), "12,500");
}

TEST(NumberText, NonFiniteValuesHaveAText)
{
    const RegionalSettings taiwan;
    const double infinity = std::numeric_limits<double>::infinity();
    // Infinities and NaN are written as INF, -INF and NAN by every writer.
    EXPECT_EQ(generalNumberText(infinity, taiwan), "INF");
    EXPECT_EQ(fixedCurrencyText(-infinity, taiwan), "-INF");
    EXPECT_EQ(formatNumber(std::nan(""), "0.00", taiwan), "NAN");
}

struct ParseCase {
    const char* text;
    double expected;
};

TEST(ParseNumber, AcceptsSignDigitsSeparatorExponentAndBlanks)
{
    // Only spaces may surround the number, and the sign and the exponent sign are optional. A text
    // needs a digit or the separator, so "." and ".E5" read as 0 while "E5" fails. A value too
    // small for a double reads as 0, one too large is rejected.
    const ParseCase cases[] = {
        {"0", 0},
        {"250", 250},
        {" 12.5 ", 12.5},
        {"   -0.75", -0.75},
        {"+3", 3},
        {"1E3", 1000},
        {"1e3", 1000},
        {"-1.5E-5", -1.5e-5},
        {"2.5e+2", 250},
        {"12.", 12},
        {".5", 0.5},
        {"-.5", -0.5},
        {".", 0},
        {"-.", 0},
        {".E5", 0},
        {"007", 7},
        {"123456789012.345", 123456789012.345},
        {"9999999999999999", 9999999999999999.0},
        {"0.000000000000001", 1e-15},
        {"1E-400", 0},
        {"-0.000000001E-400", 0},
        {"1.7976931348623157E308", 1.7976931348623157e308},
        {"0.30000000000000004", 0.30000000000000004},
        {"100000000000000000000000000000000000000000000000000000000000000000000000000", 1e74},
    };
    for (const auto& c : cases) {
        const auto value = parseNumber(c.text, '.');
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text;
    }
}

TEST(ParseNumber, RejectsAnythingElse)
{
    // One stray byte fails the whole text. The long cases check that a stray byte or a second
    // separator is caught in texts of fifteen or more characters, including '/' and ':', which sit
    // just outside '0' to '9'.
    const char* const cases[] = {
        "",     "   ",   "+",    "-",    "1,234", "1 2",    "1..2", "1.2.3", "E5",  "1E",   "1E+",  "1e-",
        "12a",  "a12",   "inf",  "-inf", "nan",   "0x1A",   "1E999", "-1E400", "\t1", "1\t",  "++1",  "+-1",
        "1E3.5", "1 E3", "1E 3", "- 1",  "1-",    "1,5",    "$1",   "1e3e3",
        "1234567.89012.34", "123456789012345a", "a23456789012345", "1234567/90123456", "12345:.6",
    };
    for (const char* text : cases)
        EXPECT_EQ(parseNumber(text, '.'), std::nullopt) << '"' << text << '"';
}

TEST(ParseNumber, TakesTheGivenDecimalSeparatorOnly)
{
    EXPECT_EQ(parseNumber("12,5", ','), 12.5);
    EXPECT_EQ(parseNumber(" -1,5E2 ", ','), -150);
    EXPECT_EQ(parseNumber(",25", ','), 0.25);
    EXPECT_EQ(parseNumber("7", ','), 7);
    EXPECT_EQ(parseNumber("0,0000000000000000000000000000000000000000000000000000000000000000000001", ','), 1e-70);
    // With ',' as the separator a '.' is an unknown byte, and two commas fail as two points do.
    EXPECT_EQ(parseNumber("12.5", ','), std::nullopt);
    EXPECT_EQ(parseNumber("1,2,3", ','), std::nullopt);
}

// Plain digit runs with at most one separator, the saved form of every
// number, read to the correctly rounded value whatever their length and
// wherever the separator sits.
TEST(ParseNumber, PlainDecimalsOfEveryLength)
{
    std::mt19937_64 random(20050103);
    for (int i = 0; i < 50000; ++i) {
        // Lengths of 1 to 17 digits reach integers beyond 2^53, which a double cannot all hold;
        // three texts in four get one separator at a random place, first or last byte included.
        const std::size_t length = 1 + random() % 17;
        std::string text;
        for (std::size_t j = 0; j < length; ++j)
            text += char('0' + random() % 10);
        if (random() % 4 != 0)
            text[random() % length] = '.';
        // from_chars gives the correctly rounded value, but it does not take a lone ".", which
        // parseNumber reads as 0, so for that text expected stays 0.
        double expected = 0;
        if (text != ".")
            std::from_chars(text.data(), text.data() + text.size(), expected);
        EXPECT_EQ(parseNumber(text, '.'), expected) << text;
        // The same digits with ',' as the separator must read to the same value.
        std::ranges::replace(text, '.', ',');
        EXPECT_EQ(parseNumber(text, ','), expected) << text;
    }
}

// Whatever follows a value in a file's block, digits, separators or bytes
// of a name, reads as nothing of it.
TEST(ReadPaddedPlainDecimal, ReadsAsTheTextAloneWouldWhateverFollowsIt)
{
    std::mt19937_64 random(20101231);
    const std::string bytes = "0123456789.,\t\r\n /:\x80\xA4\xFF";
    const auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t j = 0; j < length; ++j)
            text += random() % 3 ? char('0' + random() % 10) : bytes[random() % bytes.size()];
        return text;
    };
    for (int i = 0; i < 200000; ++i) {
        const std::string text = randomText(random() % 19);
        // The value is a view into padded that ends where text ends, with plainDecimalPadding
        // random bytes behind it as a file's block would have.
        const std::string padded = text + randomText(plainDecimalPadding);
        const std::string_view value(padded.data(), text.size());
        for (const char separator : {'.', ','}) {
            const auto expected = readPlainDecimal(text, separator);
            const auto read = readPaddedPlainDecimal(value, separator);
            // Both readers must agree on failure and, on success, on the digits and the count of
            // fraction digits.
            ASSERT_EQ(read.has_value(), expected.has_value()) << text;
            if (expected) {
                EXPECT_EQ(read->digits, expected->digits) << text;
                EXPECT_EQ(read->fractionDigits, expected->fractionDigits) << text;
            }
        }
    }
}

// What is written must read back as the value the written text keeps.
TEST(NumberText, WrittenFormsReadBack)
{
    std::mt19937_64 random(20080105);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (const RegionalSettings& settings : {RegionalSettings{}, european()}) {
        for (int i = 0; i < 2000; ++i) {
            // Values from -10 to 10 times a power of ten from -30 to 30, so both the plain and the
            // exponent forms are written.
            const double value = mantissa(random) * std::pow(10.0, exponent(random));
            const std::string general = generalNumberText(value, settings);
            const auto back = parseNumber(general, settings.decimalSeparator);
            ASSERT_TRUE(back.has_value()) << general;
            EXPECT_EQ(generalNumberText(*back, settings), general);
            // Fifteen significant digits are off by at most half a unit in the fifteenth, under
            // 5e-15 of the value, well inside the 1e-14 allowed.
            EXPECT_NEAR(*back, value, std::fabs(value) * 1e-14) << general;

            const std::string price = formatNumber(value, "0.00", settings);
            const auto priceBack = parseNumber(price, settings.decimalSeparator);
            ASSERT_TRUE(priceBack.has_value()) << price;
            // A price rounded to two decimals need not equal the value, so only its text must
            // survive the round trip.
            EXPECT_EQ(formatNumber(*priceBack, "0.00", settings), price);
        }
    }
}

}  // namespace
}  // namespace tables
