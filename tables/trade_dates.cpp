/*
 * Reads the trade table's date column as calendar days and builds lookups over those days. Each
 * pass parses every distinct text in the date column's string pool once, into a vector indexed by
 * text id, then walks the records by their ids, so each row costs only integer lookups. A record
 * whose date does not parse is left out of every count, day list and latest record. LatestRecords
 * keeps a reference to the table and fixes its row per code when it is built.
 */
#include "tables/trade_dates.h"

#include "tables/date_text.h"
#include "tables/trade_tables.h"

#include <algorithm>

namespace tables {
namespace {

const Column& dateColumn(const Table& trades)
{
    return trades.column(TradeField::TradeDate);
}

}  // namespace

std::optional<std::chrono::sys_days> readTradeDate(std::string_view text, const RegionalSettings& settings)
{
    const std::chrono::year thisYear = currentYear();
    auto date = parseDate(text, settings, thisYear);
    // When the settings' own format fails, the text gets a second try as year/month/day with
    // slashes. With '/' as the separator, that retry would repeat the first attempt, so it is
    // skipped.
    if (!date && settings.dateSeparator != '/') {
        RegionalSettings yearFirst = settings;
        yearFirst.shortDateFormat = "yyyy/M/d";
        yearFirst.dateSeparator = '/';
        date = parseDate(text, yearFirst, thisYear);
    }
    return date ? std::optional(std::chrono::sys_days(*date)) : std::nullopt;
}

std::optional<std::chrono::sys_days> tradeDateOf(const Table& trades, int row)
{
    return readTradeDate(trades.text(row, TradeField::TradeDate), trades.settings());
}

std::vector<std::optional<std::chrono::sys_days>> tradeDatesByTextId(const Table& trades)
{
    const StringPool& texts = dateColumn(trades).pool();
    // Holds one slot per pool text, used by the records or not, and nothing for a text that does
    // not parse.
    std::vector<std::optional<std::chrono::sys_days>> dates(texts.size());
    for (std::uint32_t id = 0; id < texts.size(); ++id)
        dates[id] = readTradeDate(texts.text(id), trades.settings());
    return dates;
}

std::vector<int> recordsOfDate(const Table& trades, std::chrono::sys_days day)
{
    const auto dates = tradeDatesByTextId(trades);
    const Column& column = dateColumn(trades);
    std::vector<int> rows;
    for (int row = 0; row < trades.recordCount(); ++row) {
        // An unparsed date is an empty optional, which never equals a day.
        if (dates[column.textId(static_cast<std::size_t>(row))] == day)
            rows.push_back(row);
    }
    return rows;
}

std::map<std::chrono::sys_days, int> recordsPerDay(const Table& trades, int first, int end)
{
    const auto dates = tradeDatesByTextId(trades);
    const Column& column = dateColumn(trades);
    std::vector<int> perText(dates.size());
    for (int row = first; row < end; ++row)
        ++perText[column.textId(static_cast<std::size_t>(row))];
    std::map<std::chrono::sys_days, int> perDay;
    // Distinct texts that parse to the same day add into one entry.
    for (std::size_t id = 0; id < dates.size(); ++id) {
        if (perText[id] > 0 && dates[id])
            perDay[*dates[id]] += perText[id];
    }
    return perDay;
}

std::vector<std::chrono::sys_days> collectedDays(const Table& trades)
{
    const auto dates = tradeDatesByTextId(trades);
    const Column& column = dateColumn(trades);
    std::vector<bool> used(dates.size());
    // The pool may hold texts no record uses; only the ones marked here give days.
    for (int row = 0; row < trades.recordCount(); ++row)
        used[column.textId(static_cast<std::size_t>(row))] = true;
    std::vector<std::chrono::sys_days> days;
    for (std::size_t id = 0; id < dates.size(); ++id) {
        if (used[id] && dates[id])
            days.push_back(*dates[id]);
    }
    std::ranges::sort(days);
    days.erase(std::unique(days.begin(), days.end()), days.end());  // clang 14 (the fuzz build) lacks ranges::unique here
    return days;
}

std::optional<std::chrono::sys_days> latestTradeDate(const Table& trades)
{
    const std::vector<std::chrono::sys_days> days = collectedDays(trades);
    return days.empty() ? std::nullopt : std::optional(days.back());
}

std::optional<double> signedChangeOf(const Table& trades, int row)
{
    const auto change = trades.optionalNumber(row, TradeField::PriceFluctuationPrice);
    const PriceMark* mark = priceMarkOf(trades.text(row, TradeField::PriceFluctuation));
    // No value, or the not-compared mark, gives no change. Any other mark, or none, keeps the
    // stored sign unless it is the fall mark.
    if (!change || (mark && mark->text == notComparedMark.text))
        return std::nullopt;
    return mark && mark->text == fallMark.text ? -*change : *change;
}

DayQuote dayQuoteOf(const Table& trades, int row)
{
    DayQuote quote{tradeDateOf(trades, row), trades.optionalNumber(row, TradeField::ClosingPrice), signedChangeOf(trades, row),
                   std::nullopt, trades.optionalNumber(row, TradeField::StrikeCound)};
    // The change is taken against the previous close, close minus change. For example, close 110
    // and change 10 give 10 / 100 * 100 = 10. Equal close and change would divide by zero, so
    // percent stays empty.
    if (quote.close && quote.change && *quote.close != *quote.change)
        quote.percent = *quote.change / (*quote.close - *quote.change) * 100;
    return quote;
}

LatestRecords::LatestRecords(const Table& trades) : m_trades(trades)
{
    const Column& codes = trades.column(TradeField::StockId);
    const Column& dates = trades.column(TradeField::TradeDate);
    const auto days = tradeDatesByTextId(trades);
    m_rowByCodeId.assign(codes.pool().size(), -1);
    std::vector<std::chrono::sys_days> latest(codes.pool().size());
    for (int row = 0; row < trades.recordCount(); ++row) {
        const auto& day = days[dates.textId(static_cast<std::size_t>(row))];
        const std::uint32_t code = codes.textId(static_cast<std::size_t>(row));
        // With >=, a later row on the same day replaces an earlier one. A row whose date does not
        // parse never counts, so a code without any readable date keeps -1.
        if (day && (m_rowByCodeId[code] < 0 || *day >= latest[code])) {
            m_rowByCodeId[code] = row;
            latest[code] = *day;
        }
    }
}

std::optional<int> LatestRecords::of(std::string_view code) const
{
    const auto id = m_trades.column(TradeField::StockId).pool().find(code);
    // A code added to the pool after construction has an id past the vector, so it counts as
    // having no record.
    if (!id || *id >= m_rowByCodeId.size() || m_rowByCodeId[*id] < 0)
        return std::nullopt;
    return m_rowByCodeId[*id];
}

}  // namespace tables
