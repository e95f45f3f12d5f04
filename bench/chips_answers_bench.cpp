// One date's six chips answers of both exchanges read into rows, as a
// collect with --chips reads them: the stock exchange's for about 1,300
// securities, the over-the-counter market's for about 900, in today's
// layouts with their separators, signs and padded names.
// Run: build/bench/chips_answers_bench
#include "exchange/chips_answers.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using exchange::ChipsSource;

// These are the row counts of every per-security table: 1,300 for each stock-exchange answer and
// 900 for each over-the-counter one. Row r has code 1101 + r in both markets, so the two markets'
// codes overlap.
constexpr int twseSecurities = 1300;
constexpr int tpexSecurities = 900;

// A number as the exchanges write it: thousands separated, maybe negative.
std::string separated(long long value)
{
    // The digits of the magnitude are grouped first and the sign is put in front afterwards, so
    // the minus never counts as a digit. For 1234567 the seven digits get commas at 4 and then at
    // 1, giving "1,234,567"; -16000 gives "-16,000".
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (value < 0 ? "-" : "") + digits;
}

// Text is wrapped in double quotes with no escaping, so no text passed here may hold a quote or
// backslash; the names and values in this file hold neither.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A table's members: rows cells(row) under fields.
std::string table(const std::vector<std::string>& fields, int rows,
                  const std::function<std::vector<std::string>(int)>& cells)
{
    // Only the two members "fields" and "data" are written, without braces, so atTop or inTables
    // decides where the table sits. cells is called once per row, from 0 to rows - 1, and the
    // number of cells is never checked against the number of fields.
    std::string members = "\"fields\":[";
    for (std::size_t field = 0; field < fields.size(); ++field)
        members += (field ? "," : "") + quoted(fields[field]);
    members += "],\"data\":[";
    for (int row = 0; row < rows; ++row) {
        const std::vector<std::string> values = cells(row);
        members += row ? ",[" : "[";
        for (std::size_t value = 0; value < values.size(); ++value)
            members += (value ? "," : "") + quoted(values[value]);
        members += "]";
    }
    return members + "]";
}

// The stock exchange's answers hold their rows at the top or in tables,
// the over-the-counter market's in tables.
std::string atTop(const std::string& members)
{
    // The object has stat "OK" in capitals and an eight-digit date, with the table's members
    // sitting beside them.
    return "{\"stat\":\"OK\",\"date\":\"20230130\"," + members + "}";
}

std::string inTables(const char* stat, const std::vector<std::string>& tables)
{
    // Each table becomes its own object in the "tables" array. The caller passes stat: "OK" for
    // the stock exchange and "ok" for the over-the-counter market, as dayOfAnswers does.
    std::string answer = std::string("{\"stat\":\"") + stat + "\",\"date\":\"20230130\",\"tables\":[";
    for (std::size_t each = 0; each < tables.size(); ++each)
        answer += (each ? ",{" : "{") + tables[each] + "}";
    return answer + "]}";
}

std::vector<std::string> withCode(int row, std::vector<std::string> values)
{
    // Each row starts with the code 1101 + row (row 0 is "1101") and the same name padded with
    // trailing blanks.
    values.insert(values.begin(), {std::to_string(1101 + row), "某公司    "});
    return values;
}

std::vector<std::string> flows(int row, int groups)
{
    // Each group adds a triple of bought, sold and net shares, each bought or sold figure a
    // multiple of 1,000 below 5,000,000; the net goes negative whenever sold is larger. For row 1,
    // group 0 this gives bought "37,000", sold "53,000" and net "-16,000".
    std::vector<std::string> values;
    for (int group = 0; group < groups; ++group) {
        const long long bought = 1000LL * ((row * 37 + group * 11) % 5000);
        const long long sold = 1000LL * ((row * 53 + group * 7) % 5000);
        values.insert(values.end(), {separated(bought), separated(sold), separated(bought - sold)});
    }
    return values;
}

std::vector<std::pair<ChipsSource, std::string>> dayOfAnswers()
{
    const std::vector<std::string> t86 = {"證券代號", "證券名稱", "外陸資買進股數(不含外資自營商)", "外陸資賣出股數(不含外資自營商)",
                                          "外陸資買賣超股數(不含外資自營商)", "外資自營商買進股數", "外資自營商賣出股數",
                                          "外資自營商買賣超股數", "投信買進股數", "投信賣出股數", "投信買賣超股數",
                                          "自營商買賣超股數", "自營商買進股數(自行買賣)", "自營商賣出股數(自行買賣)",
                                          "自營商買賣超股數(自行買賣)", "自營商買進股數(避險)", "自營商賣出股數(避險)",
                                          "自營商買賣超股數(避險)", "三大法人買賣超股數"};
    // The over-the-counter institutional fields are code, name, seven bought/sold/net triples and
    // one total, 24 in all, which matches tpexInstitutional's 21 flows plus total, code and name.
    std::vector<std::string> dailyTrade = {"代號", "名稱"};
    for (int group = 0; group < 7; ++group)
        dailyTrade.insert(dailyTrade.end(), {"買進股數", "賣出股數", "買賣超股數"});
    dailyTrade.push_back("三大法人買賣超股數合計");
    // Foreign investors, foreign dealers, trusts, then all dealers' net before their two groups.
    const auto twseInstitutional = [](int row) {
        // Five triples give 15 cells. The all-dealers net goes in at index 9, after the first
        // three groups, and the total goes last, so with code and name the row has 19 cells, the
        // same as t86.
        std::vector<std::string> values = flows(row, 5);
        values.insert(values.begin() + 9, separated(row * 1000LL));
        values.push_back(separated(row * 3000LL));
        return withCode(row, values);
    };
    const auto tpexInstitutional = [](int row) {
        std::vector<std::string> values = flows(row, 7);
        values.push_back(separated(row * 3000LL));
        return withCode(row, values);
    };
    // Each row has 14 cells after code and name, 16 in all like twseMarginFields. It mixes values
    // that grow with the row, fixed totals, a "0" and a blank note.
    const auto margin = [](int row) {
        return withCode(row, {separated(row * 3), separated(row * 2), "0", separated(row * 40), separated(row * 41),
                              "6,482,595", "56", "284", "101", separated(row * 5), separated(row * 6), "6,482,595",
                              "7", " "});
    };
    // Each row has 18 cells after code and name, 20 in all like tpexMarginFields, including
    // percentages such as "1.61" and an empty note.
    const auto tpexMargin = [](int row) {
        return withCode(row, {separated(row * 40), "112", "301", "2", separated(row * 41), "0", "1.61", "104,511",
                              separated(row * 5), "10", "5", "0", separated(row * 6), "0", "0.08", "104,511", "1", ""});
    };
    const auto valuation = [](int row) {
        // Every row with row % 7 == 0 writes "-" for the price-earnings ratio, so 186 of the 1,300
        // rows carry no value there.
        return withCode(row, {std::to_string(row % 9) + ".41", "110", row % 7 ? "30.79" : "-", "1.27", "111/3"});
    };
    const auto tpexValuation = [](int row) {
        // The same dash rule applies to the over-the-counter price-earnings ratio, giving 129 of
        // the 900 rows.
        return withCode(row, {row % 7 ? "12.91" : "-", "25.00000000", "111", "4.61", "3.02"});
    };
    const std::vector<std::string> twseMarginFields = {"代號", "名稱", "買進", "賣出", "現金償還", "前日餘額", "今日餘額", "限額",
                                                       "買進", "賣出", "現券償還", "前日餘額", "今日餘額", "限額", "資券互抵", "註記"};
    const std::vector<std::string> tpexMarginFields = {"代號", "名稱", "前資餘額(張)", "資買", "資賣", "現償", "資餘額",
                                                       "資屬證金", "資使用率(%)", "資限額", "前券餘額(張)", "券賣", "券買", "券償",
                                                       "券餘額", "券屬證金", "券使用率(%)", "券限額", "資券相抵(張)", "備註"};
    // This three-row market-total table comes first in the stock exchange's margin answer, which
    // puts the per-security rows in the second table.
    const std::string marketTotals = table({"項目", "今日餘額"}, 3, [](int row) {
        return std::vector<std::string>{"融資", separated(row * 100000LL)};
    });
    // There is one answer per source. The stock exchange's institutional and valuation rows sit at
    // the top level and its margin rows in tables; all three over-the-counter answers use tables.
    return {
        {ChipsSource::TwseInstitutional, atTop(table(t86, twseSecurities, twseInstitutional))},
        {ChipsSource::TwseMargin, inTables("OK", {marketTotals, table(twseMarginFields, twseSecurities, margin)})},
        {ChipsSource::TwseValuation,
         atTop(table({"證券代號", "證券名稱", "殖利率(%)", "股利年度", "本益比", "股價淨值比", "財報年/季"}, twseSecurities,
                     valuation))},
        {ChipsSource::TpexInstitutional, inTables("ok", {table(dailyTrade, tpexSecurities, tpexInstitutional)})},
        {ChipsSource::TpexMargin, inTables("ok", {table(tpexMarginFields, tpexSecurities, tpexMargin)})},
        {ChipsSource::TpexValuation,
         inTables("ok", {table({"股票代號", "公司名稱", "本益比", "每股股利", "股利年度", "殖利率(%)", "股價淨值比"},
                               tpexSecurities, tpexValuation)})},
    };
}

void readDayOfChips(benchmark::State& state)
{
    // The answers are built once, outside the timed loop, so each iteration measures only the
    // reading.
    const auto answers = dayOfAnswers();
    std::size_t rows = 0;
    std::size_t bytes = 0;
    // Before timing starts, this pass sums the bytes for the size counter and marks the run as
    // failed if any answer reads to no rows, so a reader that finds nothing is never timed as a
    // fast run.
    for (const auto& [source, json] : answers) {
        bytes += json.size();
        if (exchange::readChipsAnswer(source, json).rows.empty())
            state.SkipWithError("an answer gave no rows");
    }
    for (auto _ : state) {
        // The count is reset each iteration, so the rows counter reports one day's six answers
        // rather than a running total.
        rows = 0;
        for (const auto& [source, json] : answers)
            rows += exchange::readChipsAnswer(source, json).rows.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    // answers_KB is the total size of the six texts in units of 1,024 bytes.
    state.counters["answers_KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(readDayOfChips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
