#pragma once

#include "tables/table.h"

#include <string>
#include <vector>

namespace bench {

// Realistic quote data: security codes with Traditional Chinese names, and
// one trade date after another (weekdays from 2005/1/3, written yyyy/M/d).
struct Security {
    std::string code;
    std::string name;  // code page 950
    double basePrice;
};

std::vector<Security> makeSecurities(int count);
// An open stock list holding the codes of securities.
tables::Table stockListOf(const std::vector<Security>& securities);
std::vector<std::string> makeTradeDates(int count);

// Appends one record per security and trade date, date by date, as daily
// imports would have collected them.
void fillTradeTable(tables::Table& trades, int securities, int tradeDates);

}  // namespace bench
