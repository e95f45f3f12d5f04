#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace exchange {

// A date as the exchanges' addresses write it: "20230130", or with a
// separator between its parts, "2023/01/30".
inline std::string dateDigits(std::chrono::sys_days day, const char* separator = "")
{
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%s%02u%s%02u", static_cast<int>(date.year()), separator,
                  static_cast<unsigned>(date.month()), separator, static_cast<unsigned>(date.day()));
    return text;
}

// A date as the messages name it: "2023/1/30".
inline std::string shortDate(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    return std::to_string(static_cast<int>(date.year())) + "/" + std::to_string(static_cast<unsigned>(date.month())) +
           "/" + std::to_string(static_cast<unsigned>(date.day()));
}

}  // namespace exchange
