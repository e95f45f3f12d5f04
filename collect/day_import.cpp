/*
 * Imports one date's quotes into the trades table and then records in the directory each security
 * the day's tables showed. A directory error becomes a failure line rather than propagating, so
 * the import stands. The quote problems start the failure list.
 */
#include "collect/day_import.h"

#include "bridge/text.h"
#include "quotes/record_append.h"
#include "tables/cp950.h"

namespace collect {
namespace {

// Every security one day's answers named, for the directory.
std::vector<watch::SeenSecurity> securitiesOf(const std::vector<exchange::ShownTable>& tables)
{
    std::vector<watch::SeenSecurity> seen;
    for (const exchange::ShownTable& shown : tables) {
        const exchange::RecordConverter converter(shown.market, shown.table);
        // The market label is converted once per table; any table not from the stock exchange is
        // labelled over the counter.
        const std::string market = tables::toCp950(shown.market == exchange::Market::Twse ? "上市" : "上櫃");
        for (std::size_t row = 0; row < shown.table.rows.size(); ++row)
            seen.push_back({tables::toCp950(converter.code(row)), tables::toCp950(converter.name(row)), market});
    }
    return seen;
}

}  // namespace

DayImport importDay(const exchange::DayQuotes& quotes, std::chrono::sys_days day, const std::string& dateText,
                    bool checkDuplicates, tables::Table& trades, const watch::DirectoryFile& directory,
                    quotes::ImportProgress& progress)
{
    // The added count comes from the append, the notice starts empty and the failures start with
    // the quote problems; a directory failure is added after them.
    DayImport imported{quotes::appendQuoteRecords(quotes.records, dateText, checkDuplicates, trades, progress), {},
                       quotes.problems};
    try {
        imported.directoryNotice = directory.keepDay(day, securitiesOf(quotes.tables));
    } catch (const std::exception& error) {
        imported.failures.push_back("證券目錄「Securities」未更新：" + bridge::screenText(error.what()));
    }
    return imported;
}

}  // namespace collect
