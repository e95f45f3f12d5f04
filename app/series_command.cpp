/*
 * Prints one security's bars from the trade table as CSV on standard output and sends every notice
 * to standard error. writeSeries reads the trades and takes the code's daily series, optionally
 * adjusts it for events, then groups it by the requested period. Chips are read for the daily
 * series and grouped by the same period, while indicators are computed from the grouped bars.
 * writeCsv then writes one row per bar, with the chip and indicator cells indexed by that bar.
 */
#include "app/series_command.h"

#include "app/day_chips.h"
#include "app/headless.h"

#include "bridge/text.h"
#include "chart/adjusted_series.h"
#include "chart/indicators.h"
#include "chart/period_bars.h"
#include "collect/chips_files.h"
#include "exchange/answer_dates.h"
#include "tables/cp950.h"
#include "tables/data_files.h"
#include "tables/derived_file.h"
#include "tables/trade_tables.h"

#include <charconv>
#include <cmath>
#include <iostream>

namespace {

// The shortest decimal that reads back as the value; adjusted prices first
// rounded to 4 places, since their factors leave long tails.
std::string decimal(const std::optional<double>& value, bool rounded)
{
    // An absent value prints as an empty cell.
    if (!value)
        return {};
    // Example: 12.345678 becomes 123456.78, rounds to 123457, then gives 12.3457.
    const double shown = rounded ? std::round(*value * 10'000) / 10'000 : *value;
    char buffer[64];
    // The fixed format with no precision gives the shortest digits that read back as the value
    // shown, never an exponent.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// What a series prints beside each bar's prices, when asked.
struct Extras {
    std::optional<std::vector<chart::DayChips>> chips;  // by bar
    std::optional<chart::Indicators> indicators;
};

std::string chipsCells(const chart::DayChips& bar)
{
    std::string cells;
    // These nine cells must follow the header names written from exchange::chipsValues, in the
    // same order.
    for (const auto* value : {&bar.foreignNet, &bar.trustNet, &bar.dealerNet, &bar.institutionalNet, &bar.marginBalance,
                              &bar.shortBalance, &bar.peRatio, &bar.dividendYield, &bar.pbRatio})
        cells += ',' + decimal(*value, false);
    return cells;
}

std::string indicatorCells(const chart::Indicators& indicators, std::size_t bar)
{
    std::string cells;
    // Seven cells, in the order of the k,d,dif,macd,osc,rsi6,rsi12 header.
    for (const auto* values : {&indicators.k, &indicators.d, &indicators.dif, &indicators.macd, &indicators.osc,
                               &indicators.rsi6, &indicators.rsi12})
        cells += ',' + fixedText((*values)[bar], 4);
    return cells;
}

void writeCsv(const chart::DaySeries& bars, bool adjusted, const Extras& extras)
{
    std::cout << "date,open,high,low,close,volume";
    if (extras.chips) {
        for (const exchange::ChipsKind kind : exchange::chipsKinds) {
            for (const exchange::ChipsValue& value : exchange::chipsValues(kind))
                std::cout << ',' << value.series;
        }
    }
    if (extras.indicators)
        std::cout << ",k,d,dif,macd,osc,rsi6,rsi12";
    std::cout << '\n';
    // bar also indexes the chips and indicators, so each of them must hold an entry for every bar.
    for (std::size_t bar = 0; bar < bars.days.size(); ++bar) {
        const chart::Day& day = bars.days[bar];
        // Only prices are rounded, and only when adjusted; volume always prints as it is.
        std::cout << exchange::isoDate(day.date) << ',' << decimal(day.open, adjusted) << ',' << decimal(day.high, adjusted) << ','
                  << decimal(day.low, adjusted) << ',' << decimal(day.close, adjusted) << ','
                  << decimal(day.volume, false) << (extras.chips ? chipsCells((*extras.chips)[bar]) : std::string())
                  << (extras.indicators ? indicatorCells(*extras.indicators, bar) : std::string()) << '\n';
    }
    std::cout.flush();
}

// The days' chips, saying on standard error which lines of their files did not read.
std::vector<chart::DayChips> readChips(const tables::DataFiles& files, const chart::DaySeries& series,
                                       const QString& code, const tables::RegionalSettings& settings)
{
    const collect::CodeChips found = collect::readCodeChips(files.folder(), code.toStdString(), settings);
    for (const std::string& notice : found.notices)
        tellError(notice);
    std::vector<chart::DayChips> chips = dayChipsOf(series, found);
    // Pads or trims to one entry per day of the series, so a code without chips still gets its
    // columns.
    chips.resize(series.days.size());  // empty columns for a code without chips
    return chips;
}

// Prices adjusted for the code's events, saying on standard error what was left as it was.
void adjust(chart::DaySeries& series, const tables::DataFiles& files, const QString& code,
            const tables::RegionalSettings& settings)
{
    tables::Table events = tables::makeEventTable(settings);
    // A notice from opening the event file goes to standard error, and the command carries on.
    if (const auto notice = tables::openDerivedFile(events, files.eventFile()))
        tellError(*notice);
    const auto found = chart::priceEventsOf(events, series.code);
    if (found.empty())
        std::cerr << "「Events」中沒有 " << code.toStdString() << " 的事件，價格未調整（事件以 --collect-events 抓取）"
                  << std::endl;
    // This runs even when no events were found; a nonzero skipped count is reported.
    if (const int skipped = chart::adjustForEvents(series, found))
        std::cerr << "略過 " << skipped << " 個缺少收盤價或參考價的事件" << std::endl;
}

}  // namespace

int writeSeries(const ProgramOptions& options, const SeriesRequest& request, const tables::RegionalSettings& settings)
{
    try {
        tables::Table trades = tables::makeTradeTable(settings);
        tables::DataFiles files(options.dataDir, trades);
        openForReading(files.trades());
        chart::DaySeries series = chart::daySeries(trades, bridge::coreText(request.code));
        if (series.days.empty()) {
            std::cerr << "「Trade」中沒有證券 " << request.code.toStdString() << " 的資料" << std::endl;
            return 1;
        }
        // The daily series is adjusted before grouping, so weekly and monthly bars are built from
        // adjusted prices.
        if (request.adjusted)
            adjust(series, files, request.code, settings);
        const chart::DaySeries bars = chart::periodBars(series, request.period);
        Extras extras;
        // Chips come from the daily series and are grouped with the same period as the bars.
        if (request.chips)
            extras.chips = chart::periodChips(series, readChips(files, series, request.code, settings), request.period);
        if (request.indicators)
            extras.indicators = chart::indicatorsOf(bars.days);
        writeCsv(bars, request.adjusted, extras);
        return 0;
    } catch (const std::exception& error) {
        tellError(error.what());
        return 1;
    }
}
