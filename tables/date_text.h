#pragma once

#include "tables/regional_settings.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tables {

// The year of today, for texts that leave the year out.
std::chrono::year currentYear();

std::string formatDate(std::chrono::year_month_day date, const RegionalSettings& settings);

// Day, month and year in the order of the short date format, separated by the
// date separator, blanks allowed around the numbers. A left-out year is
// currentYear; a one- or two-digit year lands within the 100 years that
// start 50 years before currentYear.
std::optional<std::chrono::year_month_day> parseDate(std::string_view text, const RegionalSettings& settings,
                                                     std::chrono::year currentYear);

}  // namespace tables
