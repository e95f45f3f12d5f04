#pragma once

#include "tables/trade_tables.h"

#include <array>
#include <optional>
#include <string>

namespace quotes {

// One security's quotes of a trade date as the trade table takes them:
// texts in code page 950, and the numbers by trade field, nothing where the
// exchange wrote none (a day without trades has no prices, never prices of 0).
struct QuoteRecord {
    std::string stockId;
    std::string stockName;
    std::string mark;  // PriceFluctuation: a price mark's text, or empty
    std::array<std::optional<double>, tables::TradeField::TradeDate + 1> numbers{};
};

}  // namespace quotes
