/*
 * Converts field values between numbers and text. Dates are whole days since 1970-01-01, formatted
 * and parsed through the regional settings. Other numbers use the field's display format, or else
 * a currency or general form. Text fields are cut to their byte width.
 */
#include "tables/field.h"

#include "tables/cp950.h"
#include "tables/date_text.h"
#include "tables/errors.h"
#include "tables/number_text.h"

#include <chrono>

namespace tables {

using namespace std::chrono;

std::string numberFieldText(const Field& field, double value, const RegionalSettings& settings)
{
    if (field.kind == FieldKind::Date)
        return formatDate(year_month_day(sys_days(days(static_cast<int>(value)))), settings);
    if (!field.displayFormat.empty())
        return formatNumber(value, field.displayFormat, settings);
    if (field.kind == FieldKind::Currency)
        return fixedCurrencyText(value, settings);
    return generalNumberText(value, settings);
}

double numberFromText(const Field& field, std::string_view text, const RegionalSettings& settings)
{
    if (field.kind == FieldKind::Date) {
        if (const auto date = parseDate(text, settings, currentYear()))
            return static_cast<double>(sys_days(*date).time_since_epoch().count());
        throw invalidDateError(text);
    }
    if (const auto number = parseNumber(text, settings.decimalSeparator))
        return *number;
    throw invalidFloatForFieldError(text, field.label);
}

Value fieldValueFromText(const Field& field, std::string_view text, const RegionalSettings& settings)
{
    if (text.empty())
        return {};
    // The width is counted in bytes, and the cut never splits a double-byte character.
    if (field.kind == FieldKind::Text)
        return std::string(cutToWidth(text, field.width));
    return numberFromText(field, text, settings);
}

}  // namespace tables
