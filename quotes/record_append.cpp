/*
 * Appends quote records that were already read to the trade table under one trade date, with the
 * table's notifications paused for the whole run. Each record is filled inside a pending record
 * and posted. With checkDuplicates, a code already collected for the date is skipped, and each
 * posted record joins the collected set, so a code repeated later in the list is skipped too.
 */
#include "quotes/record_append.h"

#include "quotes/collected_records.h"

#include "tables/cp950.h"

namespace quotes {
namespace {

void fill(const QuoteRecord& record, const std::string& tradeDate, tables::Table& trades)
{
    namespace TradeField = tables::TradeField;
    trades.setText(TradeField::TradeDate, tradeDate);
    trades.setText(TradeField::StockId, record.stockId);
    trades.setText(TradeField::StockName, record.stockName);
    trades.setText(TradeField::PriceFluctuation, record.mark);
    for (int field = 0; field < static_cast<int>(record.numbers.size()); ++field) {
        // Numbers the exchange left out are not set, so those fields stay as the new record has
        // them.
        if (record.numbers[field])
            trades.setNumber(field, *record.numbers[field]);
    }
}

}  // namespace

int appendQuoteRecords(const std::vector<QuoteRecord>& records, const std::string& tradeDate, bool checkDuplicates,
                       tables::Table& trades, ImportProgress& progress)
{
    const tables::NotificationPause pause(trades);
    progress.setProgressMaximum(static_cast<int>(records.size()));
    progress.setStatusText(tables::toCp950("匯入資料中..."));
    CollectedRecords collected(trades);
    int added = 0;
    for (std::size_t index = 0; index < records.size(); ++index) {
        const QuoteRecord& record = records[index];
        if (!checkDuplicates || !collected.find(tradeDate, record.stockId)) {
            tables::PendingRecord pending(trades);
            fill(record, tradeDate, trades);
            pending.post();
            collected.added(trades.currentRecord());
            ++added;
        }
        // Progress moves on every record, whether it was added or skipped.
        progress.setProgressPosition(static_cast<int>(index));
    }
    progress.setStatusText(tables::toCp950("完成"));
    progress.setProgressPosition(0);
    return added;
}

}  // namespace quotes
