#pragma once

#include <string>
#include <vector>

namespace bench {

// Realistic answers of today's exchanges for one trade date (yyyymmdd), as
// JSON texts in UTF-8, built the same way for the same arguments.

// The stock exchange's MI_INDEX answer: index and statistics tables first,
// then the quote table with `securities` rows (ETFs first, then shares;
// some untraded), then an empty table.
std::string makeTwseAnswer(int securities, const std::string& yyyymmdd);

// The over-the-counter market's dailyQuotes answer: one table with
// `securities` rows, mostly warrants, many of them untraded.
std::string makeTpexAnswer(int securities, const std::string& yyyymmdd);

// The codes of the first `securities` rows of each answer, in row order.
std::vector<std::string> twseCodes(int securities);
std::vector<std::string> tpexCodes(int securities);

// A user's stock list: `count` codes found in the two answers above, about
// nine in ten of them listed on the stock exchange, the rest over the counter
// (shares and ETFs, never warrants). Fewer when the answers hold fewer.
std::vector<std::string> listedCodes(int count, int twseSecurities, int tpexSecurities);

}  // namespace bench
