#pragma once

#include "tables/regional_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tables {

enum class FieldKind { Text, Integer, Float, Currency, Date };

struct Field {
    std::string name;   // part of the saved file
    FieldKind kind = FieldKind::Text;
    std::size_t width = 0;  // bytes, text fields only
    std::string label;  // the column caption, and the name a conversion error gives
    std::string displayFormat;  // number pattern such as "#,##0"; "" for the plain forms
    bool calculated = false;  // kept out of the text file
    // Numbers only: kept as 32-bit fixed point with so many decimals while
    // they fit; none keeps doubles.
    std::optional<int> decimals;
};

// A field's value: empty (null), a number (dates as days since 1970-01-01) or
// a text of code page 950 bytes.
using Value = std::variant<std::monostate, double, std::string>;

// The text form of a number, integer or date field's value, used alike for
// display, editing and saving.
std::string numberFieldText(const Field& field, double value, const RegionalSettings& settings);

// The field's conversion from text: texts are cut to the field's width, an
// empty text gives an empty value, anything else that does not convert throws.
Value fieldValueFromText(const Field& field, std::string_view text, const RegionalSettings& settings);

// The conversion of a text that is not empty for a number or date field.
double numberFromText(const Field& field, std::string_view text, const RegionalSettings& settings);

}  // namespace tables
