// The quote grid over 1,000,000 records on 800 trade dates: how soon it is
// ready after an import or an open, how fast a header click sorts, and what
// it costs in memory beyond the table. Run: build/bench/grid_bench
#include "trade_data.h"

#include "output/quote_grid.h"
#include "tables/trade_tables.h"

#include <QApplication>
#include <QHeaderView>
#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

namespace {

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

struct Fixture {
    Fixture()
    {
        trades.open();
        bench::fillTradeTable(trades, 1250, 800);
        const double before = residentMegabytes();
        grid.reset(output::makeQuoteGrid(trades, nullptr));
        grid->resize(1000, 600);
        grid->show();
        QCoreApplication::processEvents();
        gridBytesPerRecord = (residentMegabytes() - before) * 1024 * 1024 / trades.recordCount();
    }
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    std::unique_ptr<output::DBGrid> grid;
    double gridBytesPerRecord = 0;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// What the end of an import or an open does: the last pause ends.
void readyAfterResume(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.trades.pauseNotifications();
        f.trades.resumeNotifications();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = f.grid->model()->rowCount();
    state.counters["grid_bytes_per_record"] = f.gridBytesPerRecord;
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

BENCHMARK(readyAfterResume)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(headerClickSort)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
