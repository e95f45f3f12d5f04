/*
 * Edits the stock list file and compares its entries with the directory. add, remove and takeNews
 * all go through change. change hands a fresh table to changeSharedFile, with readInto as the
 * reader, so every edit starts from the file's contents at that moment. readInto refuses a file
 * that does not read whole. After adding or taking news, fillBlanks copies the directory's name
 * and market into empty fields. standingOf compares one row with the directory and the collected
 * days, and newsText words the result.
 */
#include "watch/watch_list.h"

#include "watch/directory.h"

#include "tables/cp950.h"
#include "tables/data_files.h"
#include "tables/shared_file.h"
#include "tables/table_file.h"
#include "tables/trade_tables.h"

#include <algorithm>

namespace watch {
namespace {

namespace StockField = tables::StockField;

void setText(tables::Table& stocks, int row, int field, std::string_view text)
{
    // Edits an existing record: position on it, start the edit, then post through PendingRecord.
    stocks.setCurrentRecord(row);
    stocks.edit();
    auto record = tables::PendingRecord::current(stocks);
    stocks.setText(field, text);
    record.post();
}

// What the directory says of codes the list leaves without a name or a market.
void fillBlanks(tables::Table& stocks, const tables::Table& directory)
{
    // Runs over every row, not only the one just changed, so a code left blank earlier is filled
    // on the next edit. A name or market already set is never overwritten here. The market goes
    // into StockKind.
    for (int row = 0; row < stocks.recordCount(); ++row) {
        const auto entry = entryOf(directory, stocks.text(row, StockField::StockId));
        if (!entry)
            continue;
        if (stocks.text(row, StockField::StockName).empty())
            setText(stocks, row, StockField::StockName, entry->name);
        if (stocks.text(row, StockField::StockKind).empty())
            setText(stocks, row, StockField::StockKind, entry->market);
    }
}

}  // namespace

Standing standingOf(const tables::Table& stocks, int row, const tables::Table& directory,
                    const std::vector<std::chrono::sys_days>& tradeDays)
{
    Standing standing;
    const auto entry = entryOf(directory, stocks.text(row, StockField::StockId));
    // An unknown code keeps every other field at its default, so it reports no news and zero
    // absent days.
    if (!entry) {
        standing.unknown = true;
        return standing;
    }
    const std::string_view name = stocks.text(row, StockField::StockName);
    const std::string_view market = stocks.text(row, StockField::StockKind);
    // An empty name or market in the list is not a disagreement.
    if (!name.empty() && name != entry->name)
        standing.newName = entry->name;
    if (!market.empty() && market != entry->market)
        standing.newMarket = entry->market;
    if (entry->lastSeen)  // else only the ISIN list named it: no day to count from
        standing.daysAbsent = static_cast<int>(tradeDays.end() - std::ranges::upper_bound(tradeDays, *entry->lastSeen));
    return standing;
}

std::string newsText(const Standing& standing)
{
    using tables::toCp950;
    // An unknown code gets only this message. The other parts are joined with a full-width
    // semicolon, and an empty string means nothing to report.
    if (standing.unknown)
        return toCp950("證券目錄中沒有此代號");
    std::vector<std::string> news;
    if (standing.newName)
        news.push_back(toCp950("新名稱：") + *standing.newName);
    if (standing.newMarket)
        news.push_back(toCp950("改在") + *standing.newMarket);
    if (standing.possiblyDelisted())
        news.push_back(toCp950("可能已下市（" + std::to_string(standing.daysAbsent) + " 個交易日未見）"));
    std::string text;
    for (const std::string& part : news)
        text += (text.empty() ? "" : toCp950("；")) + part;
    return text;
}

WatchListFile::WatchListFile(std::filesystem::path folder, const tables::RegionalSettings& settings)
    : m_folder(std::move(folder)), m_settings(settings)
{
}

tables::Table WatchListFile::read() const
{
    tables::Table stocks = tables::makeStockList(m_settings);
    readInto(stocks);
    return stocks;
}

void WatchListFile::readInto(tables::Table& stocks) const
{
    const auto path = tables::stockListFileIn(m_folder);
    // A reading is checked only when openTableFile returns one. requireWhole raises the error that
    // names the lines, so a partial list never reaches a change.
    if (const auto reading = tables::openTableFile(stocks, path))
        tables::requireWhole(path, *reading);
}

bool WatchListFile::change(const std::function<bool(tables::Table&)>& change) const
{
    tables::Table stocks = tables::makeStockList(m_settings);
    // Both the reader and the change run inside changeSharedFile, which is told through change's
    // result whether anything changed.
    return tables::changeSharedFile(
        stocks, tables::stockListFileIn(m_folder), [this](tables::Table& table) { readInto(table); }, change);
}

WatchListFile::Added WatchListFile::add(std::string_view code, const tables::Table& directory, bool evenIfUnknown) const
{
    // The directory check comes before any file access, so an unknown code leaves the file as it
    // is.
    if (!evenIfUnknown && !entryOf(directory, code))
        return Added::Unknown;
    const bool added = change([&](tables::Table& stocks) {
        // A code already present returns false, so nothing changes and the caller sees
        // AlreadyListed.
        if (!stocks.findAll(StockField::StockId, code).empty())
            return false;
        tables::PendingRecord record(stocks);
        stocks.setText(StockField::StockId, code);
        record.post();
        fillBlanks(stocks, directory);
        return true;
    });
    return added ? Added::Added : Added::AlreadyListed;
}

bool WatchListFile::remove(std::string_view code) const
{
    return change([&](tables::Table& stocks) {
        const std::vector<int> rows = stocks.findAll(StockField::StockId, code);
        // Deleting from the last match back keeps the indices of earlier matches valid; every
        // duplicate of the code is removed.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            stocks.setCurrentRecord(*row);
            stocks.deleteRecord();
        }
        return !rows.empty();
    });
}

void WatchListFile::takeNews(std::string_view code, const tables::Table& directory) const
{
    const auto entry = entryOf(directory, code);
    // A code the directory lacks leaves the file as it is.
    if (!entry)
        return;
    change([&](tables::Table& stocks) {
        // Unlike fillBlanks, this overwrites the user's name and market on every row of the code.
        // Returning true always reports a change.
        for (const int row : stocks.findAll(StockField::StockId, code)) {
            setText(stocks, row, StockField::StockName, entry->name);
            setText(stocks, row, StockField::StockKind, entry->market);
        }
        fillBlanks(stocks, directory);
        return true;
    });
}

}  // namespace watch
