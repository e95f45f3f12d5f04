/*
 * Tells which trade records one table lacks by their (trade date, code) pair, and copies them
 * over. TradeKeys holds its own pools of date keys and codes. It maps a table's text ids into
 * those pools once per distinct text, then answers each record from a bit table indexed by date
 * id, then code id. mergeUnseenRecords asks two key sets, the remembered one and one built from
 * the table now, before it copies anything.
 */
#include "tables/trade_merge.h"

#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <string>

namespace tables {
namespace {

std::string dateKey(const std::optional<std::chrono::sys_days>& date, std::string_view text)
{
    // A date that reads keys as its day count, so two spellings of day 19387 both key as "19387".
    // A text that does not read keys as "?" followed by itself, which no day count can equal.
    return date ? std::to_string(date->time_since_epoch().count()) : "?" + std::string(text);
}

}  // namespace

void copyRecord(const Table& from, int row, Table& to)
{
    PendingRecord pending(to);
    for (int field = 0; field < from.fieldCount(); ++field) {
        // Calculated and null fields are left unset in the new record.
        if (from.field(field).calculated || from.isNull(row, field))
            continue;
        if (from.field(field).kind == FieldKind::Text)
            to.setText(field, from.text(row, field));
        else
            to.setNumber(field, from.number(row, field));
    }
    pending.post();
}

// Each distinct date and code text of the table is looked up once; lookup
// gives a key text's id in a pool, or none.
template <typename Pool, typename Lookup>
TradeKeys::TextIds TradeKeys::textIds(const Table& trades, Pool& dates, Pool& codes, Lookup lookup)
{
    const StringPool& dateTexts = trades.column(TradeField::TradeDate).pool();
    // days is indexed by the same date text id as the loop below, so each text is read as a date
    // once.
    const auto days = tradeDatesByTextId(trades);
    TextIds ids;
    for (std::uint32_t id = 0; id < dateTexts.size(); ++id)
        ids.dates.push_back(lookup(dates, dateKey(days[id], dateTexts.text(id))));
    const StringPool& codeTexts = trades.column(TradeField::StockId).pool();
    for (std::uint32_t id = 0; id < codeTexts.size(); ++id)
        ids.codes.push_back(lookup(codes, codeTexts.text(id)));
    return ids;
}

void TradeKeys::add(const Table& trades, int first, int end)
{
    // Interning gives every text an id, so every record in first..end gets a pair.
    const TextIds ids =
        textIds(trades, m_dates, m_codes, [](StringPool& pool, std::string_view key) { return pool.intern(key); });
    const Column& dates = trades.column(TradeField::TradeDate);
    const Column& codes = trades.column(TradeField::StockId);
    for (auto row = static_cast<std::size_t>(first); row < static_cast<std::size_t>(end); ++row) {
        const std::uint32_t date = ids.dates[dates.textId(row)];
        const std::uint32_t code = ids.codes[codes.textId(row)];
        if (m_held.size() <= date)
            m_held.resize(date + 1);
        // A date's row grows to the whole code pool at once, not one code at a time.
        if (m_held[date].size() <= code)
            m_held[date].resize(m_codes.size());
        m_held[date][code] = true;
    }
}

std::vector<bool> TradeKeys::holds(const Table& trades) const
{
    // Here lookup only finds. A text this set never held maps to none, and the bounds check below
    // turns that into false, as it does for ids past a row's end.
    const TextIds ids = textIds(trades, m_dates, m_codes, [](const StringPool& pool, std::string_view key) {
        return pool.find(key).value_or(none);
    });
    const Column& dates = trades.column(TradeField::TradeDate);
    const Column& codes = trades.column(TradeField::StockId);
    std::vector<bool> held(static_cast<std::size_t>(trades.recordCount()));
    for (std::size_t row = 0; row < held.size(); ++row) {
        const std::uint32_t date = ids.dates[dates.textId(row)];
        const std::uint32_t code = ids.codes[codes.textId(row)];
        held[row] = date < m_held.size() && code < m_held[date].size() && m_held[date][code];
    }
    return held;
}

int mergeUnseenRecords(Table& trades, const Table& file, const TradeKeys& seen)
{
    const std::vector<bool> seenBefore = seen.holds(file);
    // Both answers are computed before any copy, so a record copied now does not change which
    // later file records count as held.
    const std::vector<bool> inTrades = TradeKeys(trades).holds(file);
    const NotificationPause pause(trades);
    trades.checkBrowseMode();
    int added = 0;
    for (int row = 0; row < file.recordCount(); ++row) {
        if (!seenBefore[static_cast<std::size_t>(row)] && !inTrades[static_cast<std::size_t>(row)]) {
            copyRecord(file, row, trades);
            ++added;
        }
    }
    return added;
}

}  // namespace tables
