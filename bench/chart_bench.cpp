// The chart of one security out of a million records: its days found, the
// chart drawn when the grid moves to another security of 5,000 or of 250
// days (three averages and the adjusted series, painted; also as week bars
// with the KD pane, and among ten million records), a zoom step over every
// one of 5,000 days, and the first chart of the tab.
// Run: build/bench/chart_bench
#include "bench/trade_data.h"

#include "chart/adjusted_series.h"
#include "chart/day_series.h"
#include "chart/price_chart.h"
#include "tables/trade_tables.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QSettings>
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

std::string codeOf(const tables::Table& trades, int row)
{
    return std::string(trades.text(row, tables::TradeField::StockId));
}

// 4,000 events over the dates, one in a hundred of them for each of codes.
tables::Table eventsOf(const std::vector<std::string>& codes, int days)
{
    tables::Table events = tables::makeEventTable(tables::RegionalSettings{});
    events.open();
    const auto dates = bench::makeTradeDates(days);
    for (int event = 0; event < 4000; ++event) {
        tables::PendingRecord record(events);
        const bool theirs = event % 100 < static_cast<int>(codes.size());
        events.setText(tables::EventField::StockId, theirs ? codes[static_cast<std::size_t>(event % 100)] : std::to_string(event));
        events.setText(tables::EventField::EventDate, dates[static_cast<std::size_t>(event) * static_cast<std::size_t>(days) / 4000]);
        events.setNumber(tables::EventField::CloseBefore, 100);
        events.setNumber(tables::EventField::Reference, 96);
        record.post();
    }
    return events;
}

// A chart with the averages of every day and the adjusted prices, painted
// the way the screen paints it, into an image of its size.
struct ShownChart {
    ShownChart()
    {
        QSettings().remove("chart");
        chart.setAdjusted(true);
        chart.resize(1000, 560);
        chart.show();
    }
    void paint() { chart.render(&screen); }
    chart::PriceChart chart;
    QImage screen{1000, 560, QImage::Format_RGB32};
};

// The grid moving between two securities: each switch draws the other one,
// as days, or with everything on: week bars and the KD pane.
void switchBetweenSecurities(benchmark::State& state, int securities, int days, bool everythingOn = false)
{
    const tables::Table trades = tradesOf(securities, days);
    const std::vector<std::string> codes = {codeOf(trades, 0), codeOf(trades, 1)};
    const tables::Table events = eventsOf(codes, days);
    ShownChart shown;
    if (everythingOn) {
        shown.chart.setPeriod(chart::Period::Week);
        shown.chart.setIndicatorPane(chart::IndicatorPane::Kd);
    }
    std::size_t which = 0;
    for (auto _ : state) {
        const std::string& code = codes[which ^= 1];
        shown.chart.showSeries(chart::daySeries(trades, code), chart::priceEventsOf(events, code));
        shown.paint();
    }
    state.counters["days"] = static_cast<double>(shown.chart.lines().series.days.size());
    state.counters["records"] = trades.recordCount();
}

// A step of + or − with all 5,000 days in sight, the most a step ever paints.
void zoomStep(benchmark::State& state)
{
    const tables::Table trades = tradesOf(200, 5000);
    const std::string code = codeOf(trades, 0);
    const tables::Table events = eventsOf({code}, 5000);
    ShownChart shown;
    shown.chart.showSeries(chart::daySeries(trades, code), chart::priceEventsOf(events, code));
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&shown.chart, &event);
        shown.paint();
    };
    while (shown.chart.slotWindow().count() < 5000)
        press(Qt::Key_Minus);
    bool in = true;
    for (auto _ : state)
        press(std::exchange(in, !in) ? Qt::Key_Plus : Qt::Key_Minus);
}

// The first chart the tab draws.
void firstChart(benchmark::State& state)
{
    const tables::Table trades = tradesOf(200, 5000);
    const std::string code = codeOf(trades, 0);
    for (auto _ : state) {
        ShownChart shown;
        shown.chart.showSeries(chart::daySeries(trades, code));
        shown.paint();
    }
}

void seriesOfOneSecurity(benchmark::State& state, int securities, int days)
{
    const tables::Table trades = tradesOf(securities, days);
    const std::string code = codeOf(trades, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(chart::daySeries(trades, code));
}

// The adjusted series of one security among a million records, with an event
// every 125 days (40 of them) among a few thousand of other codes in the event table.
void adjustedSeriesOfOneSecurity(benchmark::State& state)
{
    const tables::Table trades = tradesOf(200, 5000);
    const std::string code = codeOf(trades, 0);
    const tables::Table events = eventsOf({code}, 5000);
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
BENCHMARK_CAPTURE(switchBetweenSecurities, wholeMarket_days_4400, 2300, 4400)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(switchBetweenSecurities, weekBarsAndKd_days_5000, 200, 5000, true)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(switchBetweenSecurities, weekBarsAndKd_wholeMarket_days_4400, 2300, 4400, true)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(switchBetweenSecurities, days_250, 4000, 250)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(zoomStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(firstChart)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName("Project1 chart_bench");  // its settings are not the user's
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
