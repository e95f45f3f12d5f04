#include "chart/day_series.h"

#include "tables/trade_dates.h"
#include "tables/trade_tables.h"

#include <algorithm>

namespace chart {
namespace {

namespace TradeField = tables::TradeField;

std::optional<double> numberAt(const tables::Table& trades, int row, int field)
{
    return trades.isNull(row, field) ? std::nullopt : std::optional(trades.number(row, field));
}

Day dayAt(const tables::Table& trades, int row, std::chrono::sys_days date)
{
    return {date,
            numberAt(trades, row, TradeField::OpeningPrice),
            numberAt(trades, row, TradeField::CeilingPrice),
            numberAt(trades, row, TradeField::ReservePrice),
            numberAt(trades, row, TradeField::ClosingPrice),
            numberAt(trades, row, TradeField::PriceFluctuationPrice),
            std::string(trades.text(row, TradeField::PriceFluctuation)),
            numberAt(trades, row, TradeField::StrikeCound)};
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
        series.name = trades.text(row, TradeField::StockName);
    }
    // Stable, so that of one date's records the later in the table comes last and stays.
    std::ranges::stable_sort(days, {}, &Day::date);
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (i + 1 < days.size() && days[i + 1].date == days[i].date)
            ++series.duplicateDates;
        else
            series.days.push_back(std::move(days[i]));
    }
    return series;
}

}  // namespace chart
