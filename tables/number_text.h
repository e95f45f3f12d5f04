#pragma once

#include "tables/regional_settings.h"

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
