// One day's import from today's exchanges: a 1,400-row answer of the stock
// exchange and a 7,000-row one of the over-the-counter market read from
// JSON, and the rows of a 1,000-code stock list turned into records.
// Run: build/bench/exchange_answers_bench
#include "bench/exchange_answers.h"

#include "exchange/answers.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr int twseSecurities = 1400;
constexpr int tpexSecurities = 7000;
constexpr int listedCount = 1000;
const std::string tradeDate = "20230130";

// Looks codes up by string_view, so the rows' codes are never copied.
struct CodeHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view code) const { return std::hash<std::string_view>{}(code); }
};
using CodeSet = std::unordered_set<std::string, CodeHash, std::equal_to<>>;

struct Fixture {
    Fixture()
        : twse(bench::makeTwseAnswer(twseSecurities, tradeDate)),
          tpex(bench::makeTpexAnswer(tpexSecurities, tradeDate))
    {
        for (std::string& code : bench::listedCodes(listedCount, twseSecurities, tpexSecurities))
            listed.insert(std::move(code));
    }
    std::string twse;
    std::string tpex;
    CodeSet listed;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The records of the listed codes in one market's answer.
int convertListed(exchange::Market market, std::string_view json, const CodeSet& listed)
{
    const exchange::DayAnswer answer = exchange::readDayAnswer(market, json);
    if (!answer.hasQuotes)
        return 0;
    const exchange::RecordConverter converter(market, answer.table);
    int records = 0;
    for (std::size_t row = 0; row < answer.table.rows.size(); ++row) {
        if (!listed.contains(converter.code(row)))
            continue;
        quotes::QuoteRecord record = converter.record(row);
        benchmark::DoNotOptimize(record);
        ++records;
    }
    return records;
}

void reportSizes(benchmark::State& state, int records, std::size_t answerBytes)
{
    state.counters["records"] = records;
    state.counters["answer_KB"] = static_cast<double>(answerBytes) / 1024;
}

void convertBothMarkets(benchmark::State& state)
{
    const Fixture& f = fixture();
    int records = 0;
    for (auto _ : state) {
        records = convertListed(exchange::Market::Twse, f.twse, f.listed);
        records += convertListed(exchange::Market::Tpex, f.tpex, f.listed);
    }
    reportSizes(state, records, f.twse.size() + f.tpex.size());
}

void convertOneMarket(benchmark::State& state, exchange::Market market)
{
    const Fixture& f = fixture();
    const std::string& answer = market == exchange::Market::Twse ? f.twse : f.tpex;
    int records = 0;
    for (auto _ : state)
        records = convertListed(market, answer, f.listed);
    reportSizes(state, records, answer.size());
}

// Reading alone, to tell the JSON parse from the conversion.
void readBothAnswers(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(exchange::readDayAnswer(exchange::Market::Twse, f.twse));
        benchmark::DoNotOptimize(exchange::readDayAnswer(exchange::Market::Tpex, f.tpex));
    }
    reportSizes(state, 0, f.twse.size() + f.tpex.size());
}

}  // namespace

BENCHMARK(convertBothMarkets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertOneMarket, stockExchange, exchange::Market::Twse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertOneMarket, overTheCounter, exchange::Market::Tpex)->Unit(benchmark::kMillisecond);
BENCHMARK(readBothAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
