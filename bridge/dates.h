#pragma once

#include <QDate>

#include <chrono>

namespace bridge {

// Dates cross between Qt's and the standard library's calendars here.
inline std::chrono::sys_days toDay(QDate date)
{
    return std::chrono::sys_days(std::chrono::year(date.year()) / date.month() / date.day());
}

inline QDate toQDate(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

}  // namespace bridge
