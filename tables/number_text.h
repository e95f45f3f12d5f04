#pragma once

#include "tables/regional_settings.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tables {

// Number text forms. Every form first takes the value's decimal expansion at
// 15 significant digits, then rounds half away from zero on those decimal
// digits, so 2.675 gives 2.68 under "0.00" although its binary value is below.

// A display pattern of "0", "#", "," and ".": "#,##0", "0.00", "0".
std::string formatNumber(double value, std::string_view pattern, const RegionalSettings& settings);

// At most 15 significant digits, no trailing zeros; exponent form (1E15,
// 1.5E-5) for more than 15 integer digits or a magnitude below 0.0001.
std::string generalNumberText(double value, const RegionalSettings& settings);

// Integer digits, the decimal separator and exactly the currency decimals;
// the general form above 15 integer digits.
std::string fixedCurrencyText(double value, const RegionalSettings& settings);

// Digits with at most one decimal separator and at most 15 digits, the form
// of every number in a saved table: the digits as one integer and the count
// of those after the separator.
struct PlainDecimal {
    static constexpr std::size_t mostDigits = 15;  // all exact in a double

    std::uint64_t digits;
    std::size_t fractionDigits;

    // The value the general reading below gives.
    double value() const;
};
// Nothing for any other form. Inline: a file read converts ten numbers a
// record.
inline std::optional<PlainDecimal> readPlainDecimal(std::string_view text, char decimalSeparator)
{
    std::uint64_t digits = 0;
    std::size_t separator = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto digit = static_cast<unsigned char>(text[i] - '0');
        if (digit < 10)
            digits = digits * 10 + digit;
        else if (text[i] == decimalSeparator && separator == text.size())
            separator = i;
        else
            return std::nullopt;
    }
    const std::size_t digitCount = text.size() - (separator < text.size() ? 1 : 0);
    if (digitCount == 0 || digitCount > PlainDecimal::mostDigits)
        return std::nullopt;
    return PlainDecimal{digits, separator < text.size() ? text.size() - separator - 1 : 0};
}


// Bytes past a text's end that readPaddedPlainDecimal reads.
inline constexpr std::size_t plainDecimalPadding = 8;

// The same for a text followed by at least plainDecimalPadding bytes that
// are ours to read, whatever they hold (a value in a file's block): up to
// eight bytes are read at once, as most prices and counts are that short,
// without a branch a digit.
inline std::optional<PlainDecimal> readPaddedPlainDecimal(std::string_view text, char decimalSeparator)
{
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t tops = ones * 0x80;
    std::size_t size = text.size();
    if (size == 0 || size > 8)
        return readPlainDecimal(text, decimalSeparator);
    std::uint64_t word = 0;
    std::memcpy(&word, text.data(), sizeof word);
    // Marks the first byte that is the separator, and maybe some after it.
    const std::uint64_t other = word ^ (ones * static_cast<unsigned char>(decimalSeparator));
    const std::uint64_t separators = (other - ones) & ~other & tops & (~std::uint64_t{0} >> (64 - 8 * size));
    std::size_t fractionDigits = 0;
    if (separators != 0) {
        // The bytes after the separator move down over it.
        const auto at = static_cast<std::size_t>(std::countr_zero(separators)) / 8;
        const std::uint64_t before = (std::uint64_t{1} << (8 * at)) - 1;
        word = (word & before) | ((word >> 8) & ~before);
        fractionDigits = size - 1 - at;
        if (--size == 0)
            return std::nullopt;
    }
    // The first digit to the top: the bytes past the digits drop out, with
    // what their subtraction borrowed, and zeros come in before them.
    word = (word - ones * '0') << (64 - 8 * size);
    // Digits are 0 to 9 now; any other byte sets its top bit here.
    if (((word | (word + ones * (0x80 - 10))) & tops) != 0)
        return std::nullopt;
    // The classic combine of pairs, then fours, then all eight.
    word = word * 10 + (word >> 8);
    constexpr std::uint64_t pairs = 0x000000FF000000FF;
    return PlainDecimal{((word & pairs) * (100 + (1000000ULL << 32)) + ((word >> 16) & pairs) * (1 + (10000ULL << 32))) >> 32,
                        fractionDigits};
}

// Strict: optional blanks, sign, digits with at most one decimal separator,
// optional exponent, optional blanks. False when the text is no number, the
// value then untouched.
bool readNumber(std::string_view text, char decimalSeparator, double& value);

// The same, empty when the text is no number. Inline, so that the optional
// stays in registers: a file read converts ten numbers a record.
inline std::optional<double> parseNumber(std::string_view text, char decimalSeparator)
{
    if (double value = 0; readNumber(text, decimalSeparator, value))
        return value;
    return std::nullopt;
}

}  // namespace tables
