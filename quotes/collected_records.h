#pragma once

#include "tables/table.h"
#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>

namespace quotes {

// The records already collected for one trade date, by code: found by one
// pass over the dates instead of a search of the whole table for each row.
// A date counts by the day it reads as, whatever form its text has.
class CollectedRecords {
public:
    explicit CollectedRecords(tables::Table& trades) : m_trades(trades) {}

    // The first record in table order of this trade date and code.
    std::optional<int> find(const std::string& date, const std::string& code)
    {
        if (date != m_date || !m_rowsByCode) {
            m_date = date;
            m_day = tables::readTradeDate(date, m_trades.settings());
            m_rowsByCode.emplace();
            m_trades.checkBrowseMode();
            const auto rows = m_day ? tables::recordsOfDate(m_trades, *m_day)
                                    : m_trades.findAll(tables::TradeField::TradeDate, date);
            for (const int row : rows)
                m_rowsByCode->try_emplace(std::string(m_trades.text(row, tables::TradeField::StockId)), row);
        }
        const auto found = m_rowsByCode->find(code);
        return found == m_rowsByCode->end() ? std::nullopt : std::optional<int>(found->second);
    }

    void added(int row)
    {
        if (m_rowsByCode && isOfDate(row))
            m_rowsByCode->try_emplace(std::string(m_trades.text(row, tables::TradeField::StockId)), row);
    }

private:
    bool isOfDate(int row) const
    {
        return m_day ? tables::tradeDateOf(m_trades, row) == m_day
                     : m_trades.text(row, tables::TradeField::TradeDate) == m_date;
    }

    tables::Table& m_trades;
    std::string m_date;
    std::optional<std::chrono::sys_days> m_day;
    std::optional<std::unordered_map<std::string, int>> m_rowsByCode;
};

}  // namespace quotes
