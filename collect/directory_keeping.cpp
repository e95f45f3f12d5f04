/*
 * Turns a day's answer tables into the securities the directory keeps, with texts in code page
 * 950, and hands them to the directory file in a single call. Errors from keepDay propagate to the
 * caller.
 */
#include "collect/directory_keeping.h"

#include "tables/cp950.h"

namespace collect {

std::vector<watch::SeenSecurity> securitiesOf(const std::vector<exchange::ShownTable>& tables)
{
    std::vector<watch::SeenSecurity> seen;
    for (const exchange::ShownTable& shown : tables) {
        const exchange::RecordConverter converter(shown.market, shown.table);
        // Any market other than the stock exchange is labelled over the counter.
        const std::string market = tables::toCp950(shown.market == exchange::Market::Twse ? "上市" : "上櫃");
        for (std::size_t row = 0; row < shown.table.rows.size(); ++row)
            seen.push_back({tables::toCp950(converter.code(row)), tables::toCp950(converter.name(row)), market});
    }
    return seen;
}

std::optional<std::string> keepDirectory(const watch::DirectoryFile& directory, std::chrono::sys_days day,
                                         const exchange::DayQuotes& quotes)
{
    return directory.keepDay(day, securitiesOf(quotes.tables));
}

}  // namespace collect
