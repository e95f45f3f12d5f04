#include "app/series_command.h"

#include "app/headless.h"

#include "bridge/text.h"
#include "chart/adjusted_series.h"
#include "collect/chips_files.h"
#include "exchange/answer_dates.h"
#include "tables/cp950.h"
#include "tables/data_files.h"
#include "tables/derived_file.h"
#include "tables/trade_tables.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

// The shortest decimal that reads back as the value; adjusted prices first
// rounded to 4 places, since their factors leave long tails.
std::string decimal(const std::optional<double>& value, bool rounded)
{
    if (!value)
        return {};
    const double shown = rounded ? std::round(*value * 10'000) / 10'000 : *value;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// The chips columns of a day: each kind's values of that date, or empties.
std::string chipsCells(const collect::CodeChips& chips, std::chrono::sys_days date)
{
    std::string cells;
    for (const exchange::ChipsKind kind : exchange::chipsKinds) {
        const auto& byDate = chips.kinds.at(kind);
        const auto found = byDate.find(date);
        for (std::size_t value = 0; value < exchange::chipsValues(kind).size(); ++value)
            cells += ',' + (found == byDate.end() ? std::string() : decimal(found->second[value], false));
    }
    return cells;
}

void writeCsv(const chart::DaySeries& series, bool adjusted, const std::optional<collect::CodeChips>& chips)
{
    std::cout << "date,open,high,low,close,volume";
    if (chips) {
        for (const exchange::ChipsKind kind : exchange::chipsKinds) {
            for (const exchange::ChipsValue& value : exchange::chipsValues(kind))
                std::cout << ',' << value.series;
        }
    }
    std::cout << '\n';
    for (const chart::Day& day : series.days) {
        std::cout << exchange::isoDate(day.date) << ',' << decimal(day.open, adjusted) << ',' << decimal(day.high, adjusted) << ','
                  << decimal(day.low, adjusted) << ',' << decimal(day.close, adjusted) << ','
                  << decimal(day.volume, false) << (chips ? chipsCells(*chips, day.date) : std::string()) << '\n';
    }
    std::cout.flush();
}

// The code's chips, saying on standard error which lines of their files did not read.
collect::CodeChips readChips(const tables::DataFiles& files, const QString& code, const tables::RegionalSettings& settings)
{
    collect::CodeChips chips = collect::readCodeChips(files.folder(), code.toStdString(), settings);
    for (const std::string& notice : chips.notices)
        tellError(notice);
    return chips;
}

// Prices adjusted for the code's events, saying on standard error what was left as it was.
void adjust(chart::DaySeries& series, const tables::DataFiles& files, const QString& code,
            const tables::RegionalSettings& settings)
{
    tables::Table events = tables::makeEventTable(settings);
    if (const auto notice = tables::openDerivedFile(events, files.eventFile()))
        tellError(*notice);
    const auto found = chart::priceEventsOf(events, series.code);
    if (found.empty())
        std::cerr << "「Events」中沒有 " << code.toStdString() << " 的事件，價格未調整（事件以 --collect-events 抓取）"
                  << std::endl;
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
        if (request.adjusted)
            adjust(series, files, request.code, settings);
        writeCsv(series, request.adjusted,
                 request.chips ? std::optional(readChips(files, request.code, settings)) : std::nullopt);
        return 0;
    } catch (const std::exception& error) {
        tellError(error.what());
        return 1;
    }
}
