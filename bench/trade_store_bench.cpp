// What sharing the trade file costs at a million records (1,250 securities
// on 800 trade dates): the look for another writer's save, a save that
// takes in the 1,400 records another writer added (a day and a bit), and a
// collected day of 1,250 records appended against the whole table written.
// Run: build/bench/trade_store_bench
#include "bench/trade_data.h"

#include "tables/trade_file.h"
#include "tables/trade_merge.h"
#include "tables/trade_store.h"
#include "tables/trade_tables.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr int securities = 1250;
constexpr int tradeDates = 800;
constexpr int recordsSeen = securities * tradeDates;
constexpr int recordsAddedElsewhere = 1400;

const fs::path folder = fs::temp_directory_path() / "project1-bench-store";

void keepFirst(tables::Table& trades, int records)
{
    while (trades.recordCount() > records) {
        trades.setCurrentRecord(trades.recordCount() - 1);
        trades.deleteRecord();
    }
}

// The file the table read, and the one another writer saved after it.
struct Files {
    fs::path seen = folder / "seen";
    fs::path savedElsewhere = folder / "saved-elsewhere";

    Files()
    {
        fs::create_directories(folder);
        tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
        trades.open();
        bench::fillTradeTable(trades, securities, tradeDates + 2);
        keepFirst(trades, recordsSeen + recordsAddedElsewhere);
        tables::saveTradeFile(trades, savedElsewhere);
        keepFirst(trades, recordsSeen);
        tables::saveTradeFile(trades, seen);
    }
};

const Files& files()
{
    static const Files made;
    return made;
}

// A table that read "Trade", and then another writer saved over it.
struct Shared {
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    tables::TradeStore store{trades, folder / "Trade"};

    explicit Shared(bool savedElsewhere)
    {
        fs::copy_file(files().seen, store.file(), fs::copy_options::overwrite_existing);
        store.open();
        if (savedElsewhere) {
            fs::copy_file(files().savedElsewhere, folder / "Trade.new", fs::copy_options::overwrite_existing);
            fs::rename(folder / "Trade.new", store.file());
        }
    }
};

void lookForAnotherWritersSave(benchmark::State& state)
{
    Shared shared(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(shared.store.changedBehind());
}

// Each iteration's table is made, and the last one's dropped, with the
// timing paused: a million records take milliseconds to free.
Shared& freshShared(std::unique_ptr<Shared>& shared, bool savedElsewhere)
{
    shared.reset();
    shared = std::make_unique<Shared>(savedElsewhere);
    return *shared;
}

void findAnotherWritersSave(benchmark::State& state)
{
    std::unique_ptr<Shared> shared;
    for (auto _ : state) {
        state.PauseTiming();
        Shared& fresh = freshShared(shared, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fresh.store.changedBehind());
    }
}

// The merge alone, of a file already read.
void mergeRecordsAddedElsewhere(benchmark::State& state)
{
    tables::Table file = tables::makeTradeTable(tables::RegionalSettings{});
    tables::openTradeFile(file, files().savedElsewhere);
    std::unique_ptr<Shared> shared;
    for (auto _ : state) {
        state.PauseTiming();
        Shared& fresh = freshShared(shared, false);
        const tables::TradeKeys seen(fresh.trades);
        state.ResumeTiming();
        state.counters["added"] = tables::mergeUnseenRecords(fresh.trades, file, seen);
    }
}

// A plain save, or one that first takes in what another writer saved: the
// look, the read of the other writer's file and the merge.
void saveTrade(benchmark::State& state, bool savedElsewhere)
{
    std::unique_ptr<Shared> shared;
    for (auto _ : state) {
        state.PauseTiming();
        Shared& fresh = freshShared(shared, savedElsewhere);
        state.ResumeTiming();
        fresh.store.save(tables::TradeStore::SaveMode::Merge);
        state.counters["records"] = fresh.trades.recordCount();
    }
}

// The records of the trade date after those of the file seen, added as a
// collected day is: at the end of the table.
void addTheNextDay(tables::Table& trades)
{
    tables::Table next = tables::makeTradeTable(tables::RegionalSettings{});
    tables::openTradeFile(next, files().savedElsewhere);
    for (int row = recordsSeen; row < recordsSeen + securities; ++row)
        tables::copyRecord(next, row, trades);
}

// A collected day saved: appended to the file, or the whole table written.
void saveCollectedDay(benchmark::State& state, bool appended)
{
    std::unique_ptr<Shared> shared;
    for (auto _ : state) {
        state.PauseTiming();
        Shared& fresh = freshShared(shared, false);
        const auto day = fresh.store.startAppend();
        addTheNextDay(fresh.trades);
        state.ResumeTiming();
        if (appended)
            fresh.store.saveAppended(day);
        else
            fresh.store.save(tables::TradeStore::SaveMode::Merge);
        state.counters["records"] = fresh.trades.recordCount();
        // A whole save writes every byte of the file; an append, the day's.
        const auto size = fs::file_size(fresh.store.file());
        state.counters["bytes written"] = static_cast<double>(appended ? size - fs::file_size(files().seen) : size);
    }
}

}  // namespace

BENCHMARK(lookForAnotherWritersSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(findAnotherWritersSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(mergeRecordsAddedElsewhere)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(saveTrade, withNobodyElse, false)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(saveTrade, mergingAnotherWritersSave, true)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(saveCollectedDay, appended, true)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(saveCollectedDay, wholeTableWritten, false)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
