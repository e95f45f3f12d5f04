// The scan of one day's quote page: about 1,250 quote rows, 18,800 lines.
// Run: build/bench/quote_scan_bench
#include "tests/support/quiet_window.h"
#include "bench/quote_page.h"
#include "bench/trade_data.h"

#include "quotes/quote_scan.h"
#include "tables/lines.h"
#include "tables/trade_tables.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int securities = 1250;

// The page is declared before lines, so it is built first; lines are views into page and stay
// valid only while the fixture lives and page is left unchanged.
struct Fixture {
    Fixture()
        : page(bench::makeQuotePage(bench::makeSecurities(securities))), lines(tables::splitLines(page)),
          stocks(bench::stockListOf(bench::makeSecurities(securities)))
    {
    }
    std::string page;
    std::vector<std::string_view> lines;
    tables::Table stocks;
};

Fixture& fixture()
{
    // Built on the first call and shared by both benchmarks, so generating and splitting the page
    // are never timed.
    static Fixture instance;
    return instance;
}

void scanIntoEmptyTable(benchmark::State& state)
{
    Fixture& f = fixture();
    QuietWindow window;
    for (auto _ : state) {
        // A new, empty trade table each iteration, made with the timing paused, so every timed
        // scan appends to an empty table.
        state.PauseTiming();
        tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
        trades.open();
        state.ResumeTiming();
        quotes::scanQuotePage(f.lines, f.stocks, trades, window, window);
        state.counters["records"] = trades.recordCount();
    }
    state.counters["lines"] = static_cast<double>(f.lines.size());
    state.counters["page_KB"] = static_cast<double>(f.page.size()) / 1024;
}

// The duplicate check against a million records of 800 earlier dates.
void scanCheckingDuplicates(benchmark::State& state)
{
    Fixture& f = fixture();
    QuietWindow window;
    window.date = "2026/12/11";  // after every date collected
    window.check = true;
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    trades.open();
    // Fills 1,250 securities on 800 dates, 1,000,000 records, before any timing starts.
    bench::fillTradeTable(trades, securities, 800);
    const int collected = trades.recordCount();
    for (auto _ : state) {
        quotes::scanQuotePage(f.lines, f.stocks, trades, window, window);
        state.PauseTiming();
        state.counters["records_added"] = trades.recordCount() - collected;
        // Deleting the last record until the count is back to collected undoes the scan's appends,
        // so every iteration checks duplicates against the same million records.
        while (trades.recordCount() > collected) {
            trades.setCurrentRecord(trades.recordCount() - 1);
            trades.deleteRecord();
        }
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(scanIntoEmptyTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(scanCheckingDuplicates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
