// What each collected day adds to keep the directory of securities: the
// file read, a day of both markets noted (8,400 securities, as TWSE's and
// TPEx's answers name), and the file replaced. Run: build/bench/directory_bench
#include "bench/trade_data.h"

#include "tables/cp950.h"
#include "watch/directory.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void keepADay(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "project1-directory-bench";
    std::filesystem::create_directories(folder);
    std::vector<watch::SeenSecurity> day;
    for (const bench::Security& security : bench::makeSecurities(8400))
        day.push_back({security.code, security.name, tables::toCp950(day.size() < 1400 ? "上市" : "上櫃")});
    const watch::DirectoryFile directory(folder);
    auto date = std::chrono::sys_days(std::chrono::year(2025) / 1 / 2);
    directory.keepDay(date, day);
    for (auto _ : state)
        directory.keepDay(date += std::chrono::days(1), day);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(directory.path()));
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(keepADay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
