#pragma once

#include "tables/regional_settings.h"

#include <cstdint>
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
