#pragma once

#include "tables/column.h"
#include "tables/table.h"

#include <cstdint>
#include <vector>

namespace tables {

// The (trade date, code) pairs of trade records: what tells one collected
// quote from another when two copies of the trade table meet. Dates count
// by the day they stand for, whatever form their text has.
class TradeKeys {
public:
    TradeKeys() = default;
    explicit TradeKeys(const Table& trades) { add(trades); }

    void add(const Table& trades) { add(trades, 0, trades.recordCount()); }
    // The records first..end of trades.
    void add(const Table& trades, int first, int end);
    // For each record of trades, whether its pair is among these.
    std::vector<bool> holds(const Table& trades) const;

private:
    static constexpr std::uint32_t none = UINT32_MAX;
    struct TextIds {
        std::vector<std::uint32_t> dates;  // by the trade table's date text id
        std::vector<std::uint32_t> codes;  // by its code text id
    };
    template <typename Pool, typename Lookup>
    static TextIds textIds(const Table& trades, Pool& dates, Pool& codes, Lookup lookup);

    StringPool m_dates;  // the day's number, or "?" and a text that is no date
    StringPool m_codes;
    std::vector<std::vector<bool>> m_held;  // by date id, then code id
};

// Appends to to the record row of from, a table of the same fields.
void copyRecord(const Table& from, int row, Table& to);

// Adds to trades the records of file that trades never saw: those whose pair
// is neither in seen (what trades last read from the file or wrote to it)
// nor in trades now. Records another writer added come in; trades' own
// records, edits and deletions win. Returns how many were added.
int mergeUnseenRecords(Table& trades, const Table& file, const TradeKeys& seen);

}  // namespace tables
