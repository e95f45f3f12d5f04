// Reading and writing the trade file with a million records: 1,250
// securities on 800 trade dates. Run: build/bench/table_file_bench
#include "bench/trade_data.h"

#include "tables/table_file.h"
#include "tables/trade_tables.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int securities = 1250;
constexpr int tradeDates = 800;

// The save and open commands write and read the volumes without separators.
tables::Table plainTradeTable()
{
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    tables::setVolumeFormats(trades, "");
    return trades;
}

const std::filesystem::path& tradeFile()
{
    // The lambda runs once, on the first call: the million records are generated and written then,
    // and the file is reused by both benchmarks and left in the temporary folder afterwards.
    static const std::filesystem::path path = [] {
        auto file = std::filesystem::temp_directory_path() / "project1-bench-Trade";
        tables::Table trades = plainTradeTable();
        trades.open();
        bench::fillTradeTable(trades, securities, tradeDates);
        tables::writeTableFile(trades, file);
        return file;
    }();
    return path;
}

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    // The second field of /proc/self/statm is the resident page count; times the page size and
    // divided by 1024 squared it gives megabytes, e.g. 25,600 pages of 4,096 bytes is 100 MB. If
    // the read fails both counts stay 0.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void readTradeFile(benchmark::State& state)
{
    const auto& file = tradeFile();
    for (auto _ : state) {
        tables::Table trades = plainTradeTable();
        // Taken after the empty table is made, so the difference counts what the reading added.
        const double before = residentMegabytes();
        tables::readTableFile(trades, file);
        state.counters["records"] = trades.recordCount();
        state.counters["table_MB_resident"] = residentMegabytes() - before;
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / (1024 * 1024);
}

void writeTradeFile(benchmark::State& state)
{
    tables::Table trades = plainTradeTable();
    // Read once outside the loop, so only the writing is timed; each iteration overwrites the same
    // output file.
    tables::readTableFile(trades, tradeFile());
    const auto output = std::filesystem::temp_directory_path() / "project1-bench-Trade-out";
    for (auto _ : state)
        tables::writeTableFile(trades, output);
    std::filesystem::remove(output);
}

}  // namespace

BENCHMARK(readTradeFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(writeTradeFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
