#pragma once

#include "tables/regional_settings.h"
#include "tables/table.h"

#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace tables {

// The one rule for the date a trade record stands for: its TradeDate text
// in the short date format, or year first (2023/1/30, as Taiwan writes it
// and as files saved under other settings hold it). 2023/01/30 and
// 2023/1/30 are one date.
std::optional<std::chrono::sys_days> readTradeDate(std::string_view text, const RegionalSettings& settings);
std::optional<std::chrono::sys_days> tradeDateOf(const Table& trades, int row);

// For each distinct TradeDate text of the table (by its id in the field's
// text pool), the date it stands for: one reading per text, not per record.
std::vector<std::optional<std::chrono::sys_days>> tradeDatesByTextId(const Table& trades);

// The records whose trade date is day, in table order.
std::vector<int> recordsOfDate(const Table& trades, std::chrono::sys_days day);
// How many records of records first..end stand for each trade date.
std::map<std::chrono::sys_days, int> recordsPerDay(const Table& trades, int first, int end);
// Every trade date the table's records hold, in order, each once.
std::vector<std::chrono::sys_days> collectedDays(const Table& trades);
// The latest trade date the table holds; nothing when no record's date reads.
std::optional<std::chrono::sys_days> latestTradeDate(const Table& trades);

// The record's change as the exchange gave it, signed by its mark; nothing
// without one, or on a day not compared with the one before (marked X).
std::optional<double> signedChangeOf(const Table& trades, int row);

// A record's day as a watch list shows it: close, the exchange's change and
// its percent of the price before, and volume in lots.
struct DayQuote {
    std::optional<std::chrono::sys_days> date;
    std::optional<double> close;
    std::optional<double> change;
    std::optional<double> percent;
    std::optional<double> volume;
};
DayQuote dayQuoteOf(const Table& trades, int row);

// The record of each code's latest trade date (of two records of a date,
// the later), found in one pass over small ids: a watch list of hundreds
// of codes looks them up among ten million records at once.
class LatestRecords {
public:
    explicit LatestRecords(const Table& trades);
    // code: code page 950; nothing for a code without a record whose date reads.
    std::optional<int> of(std::string_view code) const;

private:
    const Table& m_trades;
    std::vector<int> m_rowByCodeId;  // -1: none
};

}  // namespace tables
