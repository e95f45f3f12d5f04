#pragma once

#include <string>

namespace tables {

// The user's regional settings, filled once by the program from the system
// locale and passed to whatever formats or parses. Defaults are Taiwan's.
struct RegionalSettings {
    // Letters y, M and d stand for the date's parts; "/" stands for dateSeparator.
    std::string shortDateFormat = "yyyy/M/d";
    char dateSeparator = '/';
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    int currencyDecimals = 2;
};

}  // namespace tables
