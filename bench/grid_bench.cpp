// The quote grid over 1,000,000 records on 800 trade dates: how soon it is
// ready after an import or an open, how fast a header click sorts, and what
// it costs in memory beyond the table; and how soon it is ready over twenty
// years of the whole market (10,120,000 records). Run: build/bench/grid_bench
#include "bench/trade_data.h"

#include "grid/quote_grid.h"
#include "quotes/record_append.h"
#include "tables/trade_tables.h"
#include "tests/support/quiet_window.h"

#include <QApplication>
#include <QHeaderView>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// Bytes the program holds on its heap: resident pages would also count
// memory freed after building that the allocator keeps for later.
double heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

struct Fixture {
    Fixture(int securities, int days)
    {
        trades.open();
        bench::fillTradeTable(trades, securities, days);
        const double before = heapBytesInUse();
        grid.reset(grid::makeQuoteGrid(trades, nullptr));
        grid->resize(1000, 600);
        grid->show();
        QCoreApplication::processEvents();
        gridBytesPerRecord = (heapBytesInUse() - before) / trades.recordCount();
    }
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    std::unique_ptr<grid::DBGrid> grid;
    double gridBytesPerRecord = 0;
};

Fixture& fixture()
{
    static Fixture instance(1250, 800);
    return instance;
}

// Twenty years of the whole market: 2,300 securities on 4,400 dates.
Fixture& wholeMarketFixture()
{
    static Fixture instance(2300, 4400);
    return instance;
}

// What the end of an import or an open does: the last pause ends.
void readyAfterResume(benchmark::State& state, Fixture& (*shown)())
{
    Fixture& f = shown();
    for (auto _ : state) {
        f.trades.pauseNotifications();
        f.trades.resumeNotifications();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = f.grid->model()->rowCount();
    state.counters["grid_bytes_per_record"] = f.gridBytesPerRecord;
}

// A range import's step: one date of 1,400 records appended and shown.
void appendOneDate(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<quotes::QuoteRecord> day(1400);
    for (std::size_t i = 0; i < day.size(); ++i) {
        day[i].stockId = std::to_string(10000 + i);
        day[i].numbers[tables::TradeField::ClosingPrice] = 100.5;
    }
    QuietWindow window;
    const int collected = f.trades.recordCount();
    for (auto _ : state) {
        quotes::appendQuoteRecords(day, "2026/12/11", true, f.trades, window);
        QCoreApplication::processEvents();
        state.PauseTiming();
        {
            const tables::NotificationPause pause(f.trades);
            while (f.trades.recordCount() > collected) {
                f.trades.setCurrentRecord(f.trades.recordCount() - 1);
                f.trades.deleteRecord();
            }
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void headerClickSort(benchmark::State& state)
{
    Fixture& f = fixture();
    int column = 0;
    for (auto _ : state) {
        f.grid->view()->horizontalHeader()->sectionClicked(column);
        QCoreApplication::processEvents();
        column = (column + 4) % 14;
    }
}

}  // namespace

BENCHMARK_CAPTURE(readyAfterResume, records_1M, fixture)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(readyAfterResume, records_10M, wholeMarketFixture)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(appendOneDate)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(headerClickSort)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
