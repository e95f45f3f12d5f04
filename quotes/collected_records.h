#pragma once

#include "tables/table.h"
#include "tables/trade_tables.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace quotes {

// The records already collected for one trade date, by code: found by one
// pass over the dates instead of a search of the whole table for each row.
class CollectedRecords {
public:
    explicit CollectedRecords(tables::Table& trades) : m_trades(trades) {}

    // The first record in table order with exactly this date and code.
    std::optional<int> find(const std::string& date, const std::string& code)
    {
        if (date != m_date || !m_rowsByCode) {
            m_date = date;
            m_rowsByCode.emplace();
            m_trades.checkBrowseMode();
            for (const int row : m_trades.findAll(tables::TradeField::TradeDate, date))
                m_rowsByCode->try_emplace(std::string(m_trades.text(row, tables::TradeField::StockId)), row);
        }
        const auto found = m_rowsByCode->find(code);
        return found == m_rowsByCode->end() ? std::nullopt : std::optional<int>(found->second);
    }

    void added(int row)
    {
        if (m_rowsByCode && m_trades.text(row, tables::TradeField::TradeDate) == m_date)
            m_rowsByCode->try_emplace(std::string(m_trades.text(row, tables::TradeField::StockId)), row);
    }

private:
    tables::Table& m_trades;
    std::string m_date;
    std::optional<std::unordered_map<std::string, int>> m_rowsByCode;
};

}  // namespace quotes
