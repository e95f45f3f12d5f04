#pragma once

#include "tables/date_text.h"

#include <chrono>
#include <string>
#include <string_view>

namespace exchange {

// A date in one of the fixed forms the exchanges and the messages use,
// whatever the user's regional settings.
inline std::string fixedDateText(std::chrono::sys_days day, std::string_view format)
{
    tables::RegionalSettings settings;
    settings.shortDateFormat = format;
    settings.dateSeparator = '/';
    return tables::formatDate(std::chrono::year_month_day(day), settings);
}

// A date as the exchanges' addresses write it: "20230130", or with "/"
// between its parts, "2023/01/30".
inline std::string dateDigits(std::chrono::sys_days day, std::string_view separator = "")
{
    return fixedDateText(day, separator.empty() ? "yyyyMMdd" : "yyyy/MM/dd");
}

// A date as the messages name it: "2023/1/30".
inline std::string shortDate(std::chrono::sys_days day)
{
    return fixedDateText(day, "yyyy/M/d");
}

}  // namespace exchange
