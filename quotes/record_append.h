#pragma once

#include "quotes/quote_record.h"
#include "quotes/import_progress.h"

#include "tables/table.h"

#include <vector>

namespace quotes {

// Appends a day's records to trades under tradeDate (the short date text):
// with checkDuplicates, records already collected for that date and code are
// skipped. The grid hears of them at once at the end; the progress bar and
// status follow as for a page scan. Returns how many were added.
int appendQuoteRecords(const std::vector<QuoteRecord>& records, const std::string& tradeDate, bool checkDuplicates,
                       tables::Table& trades, ImportProgress& progress);

}  // namespace quotes
