#pragma once

#include "tables/date_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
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

// A date as the files of this program's own and its series write it: "2023-01-30".
inline std::string isoDate(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buffer;
}

inline std::optional<std::chrono::sys_days> readIsoDate(std::string_view text)
{
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    const auto part = [&](std::size_t at, std::size_t size, auto& value) {
        const char* const first = text.data() + at;
        const auto [end, error] = std::from_chars(first, first + size, value);
        return error == std::errc() && end == first + size;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !part(0, 4, year) || !part(5, 2, month) ||
        !part(8, 2, day))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    return date.ok() ? std::optional(std::chrono::sys_days(date)) : std::nullopt;
}

}  // namespace exchange
