/*
 * Gathers one code's rows from the trade table into a date-ordered series. Rows whose date text
 * does not read are counted and dropped. The rest become Days, with prices left empty where the
 * table has none. After a stable sort by date, only the last record of each date is kept and the
 * others are counted.
 */
#include "chart/day_series.h"

#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <algorithm>

namespace chart {
namespace {

namespace TradeField = tables::TradeField;

Day dayAt(const tables::Table& trades, int row, std::chrono::sys_days date)
{
    return {date,
            trades.optionalNumber(row, TradeField::OpeningPrice),
            trades.optionalNumber(row, TradeField::CeilingPrice),
            trades.optionalNumber(row, TradeField::ReservePrice),
            trades.optionalNumber(row, TradeField::ClosingPrice),
            trades.optionalNumber(row, TradeField::PriceFluctuationPrice),
            std::string(trades.text(row, TradeField::PriceFluctuation)),
            trades.optionalNumber(row, TradeField::StrikeCound)};
}

}  // namespace

DaySeries daySeries(const tables::Table& trades, std::string_view code)
{
    DaySeries series;
    series.code = code;
    const std::vector<int> rows = trades.findAll(TradeField::StockId, code);
    std::vector<Day> days;
    days.reserve(rows.size());
    for (const int row : rows) {
        const auto date = tables::tradeDateOf(trades, row);
        if (!date) {
            ++series.unreadableDates;
            continue;
        }
        days.push_back(dayAt(trades, row, *date));
        // The name is overwritten by every readable row, so the last one in table order supplies
        // it.
        series.name = trades.text(row, TradeField::StockName);
    }
    // Stable, so that of one date's records the later in the table comes last and stays.
    std::ranges::stable_sort(days, {}, &Day::date);
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Of a run of equal dates every record but the last is counted and skipped: three records
        // for one date give duplicateDates 2 and keep the third.
        if (i + 1 < days.size() && days[i + 1].date == days[i].date)
            ++series.duplicateDates;
        else
            series.days.push_back(std::move(days[i]));
    }
    return series;
}

}  // namespace chart
