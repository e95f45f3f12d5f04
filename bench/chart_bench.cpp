// The chart of one security out of a million records: its days found, and
// the chart drawn when the grid moves to another security of 5,000 or of
// 250 days, and the first chart of the tab. Run: build/bench/chart_bench
#include "bench/trade_data.h"

#include "chart/adjusted_series.h"
#include "chart/day_series.h"
#include "chart/price_chart.h"
#include "tables/trade_tables.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// A million records: securities × days.
tables::Table tradesOf(int securities, int days)
{
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    trades.open();
    bench::fillTradeTable(trades, securities, days);
    return trades;
}

// The grid moving between two securities: each switch draws the other one.
void switchBetweenSecurities(benchmark::State& state, int securities, int days)
{
    const tables::Table trades = tradesOf(securities, days);
    const std::string codes[] = {std::string(trades.text(0, tables::TradeField::StockId)),
                                 std::string(trades.text(1, tables::TradeField::StockId))};
    chart::PriceChart chart;
    chart.resize(900, 400);
    chart.show();
    int which = 0;
    for (auto _ : state) {
        chart.showSeries(chart::daySeries(trades, codes[which ^= 1]));
        QCoreApplication::processEvents();
    }
    state.counters["days"] = static_cast<double>(chart.candles().size());
    state.counters["records"] = trades.recordCount();
}

// The first chart the tab draws: every day's item made anew.
void firstChart(benchmark::State& state)
{
    const tables::Table trades = tradesOf(200, 5000);
    const std::string code(trades.text(0, tables::TradeField::StockId));
    for (auto _ : state) {
        chart::PriceChart chart;
        chart.resize(900, 400);
        chart.show();
        chart.showSeries(chart::daySeries(trades, code));
        QCoreApplication::processEvents();
    }
}

void seriesOfOneSecurity(benchmark::State& state, int securities, int days)
{
    const tables::Table trades = tradesOf(securities, days);
    const std::string code(trades.text(0, tables::TradeField::StockId));
    for (auto _ : state)
        benchmark::DoNotOptimize(chart::daySeries(trades, code));
}

// The adjusted series of one security among a million records, with an event
// every 125 days (40 of them) among a few thousand of other codes in the event table.
void adjustedSeriesOfOneSecurity(benchmark::State& state)
{
    const tables::Table trades = tradesOf(200, 5000);
    const std::string code(trades.text(0, tables::TradeField::StockId));
    tables::Table events = tables::makeEventTable(tables::RegionalSettings{});
    events.open();
    const auto dates = bench::makeTradeDates(5000);
    for (int event = 0; event < 4000; ++event) {
        tables::PendingRecord record(events);
        events.setText(tables::EventField::StockId, event % 100 == 0 ? code : std::to_string(event));
        events.setText(tables::EventField::EventDate, dates[static_cast<std::size_t>(event) * 5000 / 4000]);
        events.setNumber(tables::EventField::CloseBefore, 100);
        events.setNumber(tables::EventField::Reference, 96);
        record.post();
    }
    for (auto _ : state) {
        chart::DaySeries series = chart::daySeries(trades, code);
        chart::adjustForEvents(series, chart::priceEventsOf(events, code));
        benchmark::DoNotOptimize(series);
    }
}

}  // namespace

BENCHMARK(adjustedSeriesOfOneSecurity)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(seriesOfOneSecurity, days_5000, 200, 5000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(switchBetweenSecurities, days_5000, 200, 5000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(switchBetweenSecurities, days_250, 4000, 250)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(firstChart)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
