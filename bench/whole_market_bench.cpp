// Twenty years of the whole market in "Trade", as ../shared/data/gen_trade.py
// 4400 2300 writes it (10.1 million records, 1.04 GB): the file read into
// the table, one collected day of 2,300 records appended to it, the table
// written whole, and the latest day of 200 codes found for 清單; time, and
// bytes a record in memory and in the file.
// The file is named by PROJECT1_TRADE_FILE; bench/whole_market makes it and
// runs this.
#include "tables/table_file.h"
#include "tables/trade_dates.h"
#include "tables/trade_file.h"
#include "tables/trade_store.h"
#include "tables/trade_tables.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path folder = fs::temp_directory_path() / "project1-bench-whole-market";

fs::path tradeFile()
{
    const char* file = std::getenv("PROJECT1_TRADE_FILE");
    return file ? fs::path(file) : fs::path();
}

// Resident bytes of this process now: the pages the table filled, where a
// count of the heap would also count the room it keeps, untouched, for the
// days collected after the reading.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

bool haveFile(benchmark::State& state)
{
    if (!tradeFile().empty() && fs::exists(tradeFile()))
        return true;
    state.SkipWithError("PROJECT1_TRADE_FILE names no file: run bench/whole_market");
    return false;
}

void readTrade(benchmark::State& state)
{
    if (!haveFile(state))
        return;
    std::optional<tables::Table> trades;
    for (auto _ : state) {
        // The last reading's table freed, and the freed memory given back,
        // with the timing paused, so that only this reading's pages count.
        state.PauseTiming();
        trades.reset();
        ::malloc_trim(0);
        const double before = residentBytes();
        trades.emplace(tables::makeTradeTable(tables::RegionalSettings{}));
        state.ResumeTiming();
        tables::openTradeFile(*trades, tradeFile());
        state.counters["records"] = trades->recordCount();
        state.counters["memory bytes a record"] = (residentBytes() - before) / trades->recordCount();
    }
}

// A collected day, as a --collect adds it: the index tells what the file
// holds, the history stays unread, the day's lines are appended.
void appendOneDay(benchmark::State& state)
{
    if (!haveFile(state))
        return;
    fs::create_directories(folder);
    const fs::path copy = folder / "Trade";
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(tradeFile(), copy, fs::copy_options::overwrite_existing);
        fs::remove(folder / ".Trade.index");
        {
            tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
            tables::TradeStore(trades, copy).openForAdding();  // writes the index, as the run before would have
        }
        const auto before = fs::file_size(copy);
        ::sync();  // the copy's own flush is no part of a day's append
        state.ResumeTiming();

        tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
        tables::TradeStore store(trades, copy);
        store.openForAdding();
        const auto append = store.startAppend();
        const std::string date = "2031/1/" + std::to_string(++day);
        for (int code = 0; code < 2300; ++code) {
            tables::PendingRecord record(trades);
            trades.setText(tables::TradeField::StockId, std::to_string(1101 + code));
            trades.setText(tables::TradeField::ClosingPrice, "123.45");
            trades.setText(tables::TradeField::StrikeCound, "1000");
            trades.setText(tables::TradeField::TradeDate, date);
            record.post();
        }
        store.saveAppended(append);
        state.counters["bytes appended"] = static_cast<double>(fs::file_size(copy) - before);
    }
    fs::remove_all(folder);
}

void writeTrade(benchmark::State& state)
{
    if (!haveFile(state))
        return;
    fs::create_directories(folder);
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    tables::openTradeFile(trades, tradeFile());
    for (auto _ : state) {
        tables::saveTradeFile(trades, folder / "Trade");
        state.counters["file bytes a record"] = static_cast<double>(fs::file_size(folder / "Trade")) / trades.recordCount();
    }
    fs::remove_all(folder);
}

// 清單 opened with 200 codes: each code's latest day found among the ten
// million records, as the list shows its prices.
void watchListPrices(benchmark::State& state)
{
    if (!haveFile(state))
        return;
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    tables::openTradeFile(trades, tradeFile());
    const tables::Column& codes = trades.column(tables::TradeField::StockId);
    for (auto _ : state) {
        const tables::LatestRecords latest(trades);
        int found = 0;
        for (std::uint32_t id = 1; id <= 200 && id < codes.pool().size(); ++id)
            found += latest.of(codes.pool().text(id)).has_value() ? 1 : 0;
        state.counters["codes with a day"] = found;
    }
}

}  // namespace

BENCHMARK(watchListPrices)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(readTrade)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(appendOneDay)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(writeTrade)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
