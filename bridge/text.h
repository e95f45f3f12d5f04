#pragma once

#include "tables/cp950.h"

#include <QString>

#include <string>
#include <string_view>

namespace bridge {

// The screen speaks Unicode, the tables code page 950: texts cross here.
inline QString screenText(std::string_view cp950)
{
    return QString::fromStdString(tables::fromCp950(cp950));
}

inline std::string coreText(const QString& text)
{
    return tables::toCp950(text.toStdString());
}

}  // namespace bridge
