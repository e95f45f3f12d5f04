/*
 * Generates repeatable test data: securities with codes, code page 950 names and base prices; an
 * open stock list of their codes; weekday trade dates; and trade records for every date and
 * security. Each generator seeds its own mt19937 with a fixed value, so the same counts always
 * give the same data. fillTradeTable calls makeSecurities itself, so for the same count its codes
 * and names match those that stockListOf and makeQuotePage are given. Records are appended date by
 * date, with the securities in the same order within each date.
 */
#include "bench/trade_data.h"

#include "tables/cp950.h"
#include "tables/trade_tables.h"

#include <chrono>
#include <cmath>
#include <random>

namespace bench {
namespace {

// Syllables of real listed companies' names, combined into plausible ones.
const char* const nameParts[] = {"台", "積", "電", "鴻", "海", "聯", "發", "科", "國", "泰", "金", "富", "邦",
                                 "中", "華", "信", "統", "一", "南", "亞", "塑", "化", "纖", "長", "榮",
                                 "航", "運", "光", "寶", "宏", "碁", "友", "達", "群", "創", "新", "興",
                                 "玉", "山", "兆", "豐", "開", "元", "大", "永", "豐", "鋼", "鐵", "水", "泥"};

// Rounds to the nearest multiple of step: roundTo(12.337, 0.05) divides to 246.74, rounds to 247
// and gives 12.35.
double roundTo(double value, double step)
{
    return std::round(value / step) * step;
}

}  // namespace

std::vector<Security> makeSecurities(int count)
{
    std::mt19937 random(1101);
    std::uniform_int_distribution<int> part(0, std::size(nameParts) - 1);
    std::uniform_int_distribution<int> length(2, 5);
    std::uniform_real_distribution<double> price(8, 900);
    std::vector<Security> securities;
    for (int i = 0; i < count; ++i) {
        std::string name;
        // Two to five syllables, each drawn independently, so a name may repeat a syllable and two
        // securities may share a name.
        for (int n = length(random); n > 0; --n)
            name += nameParts[part(random)];
        // Codes step by 7 from 1101 (1101, 1108, 1115, ...), so they are distinct and increasing;
        // 1,250 securities end at 9844. Base prices lie between 8 and 900, snapped to 0.05.
        securities.push_back({std::to_string(1101 + i * 7), tables::toCp950(name), roundTo(price(random), 0.05)});
    }
    return securities;
}

tables::Table stockListOf(const std::vector<Security>& securities)
{
    tables::Table stocks = tables::makeStockList(tables::RegionalSettings{});
    stocks.open();
    for (const Security& security : securities) {
        stocks.append();
        stocks.setText(tables::StockField::StockId, security.code);
        stocks.post();
    }
    return stocks;
}

std::vector<std::string> makeTradeDates(int count)
{
    using namespace std::chrono;
    std::vector<std::string> dates;
    // Starts on Monday 2005/1/3 and skips only Saturdays and Sundays, stopping once count dates
    // are collected; month and day are not zero-padded, so a count of 6 gives 2005/1/3 to
    // 2005/1/7, then 2005/1/10. A count of zero or less gives no dates.
    for (sys_days day = sys_days(2005y / January / 3); static_cast<int>(dates.size()) < count; day += days(1)) {
        const weekday weekDay(day);
        if (weekDay == Saturday || weekDay == Sunday)
            continue;
        const year_month_day date(day);
        dates.push_back(std::to_string(static_cast<int>(date.year())) + "/" +
                        std::to_string(static_cast<unsigned>(date.month())) + "/" +
                        std::to_string(static_cast<unsigned>(date.day())));
    }
    return dates;
}

void fillTradeTable(tables::Table& trades, int securityCount, int tradeDateCount)
{
    using namespace tables;
    const auto securities = makeSecurities(securityCount);
    const std::string rise = toCp950("▲");
    const std::string fall = toCp950("▼");
    std::mt19937 random(2330);
    std::uniform_real_distribution<double> move(-0.07, 0.07);
    std::uniform_int_distribution<int> lots(0, 9'000'000);
    // Room for the records already present plus one per security and date, made before the
    // appends.
    trades.reserve(trades.recordCount() + securityCount * tradeDateCount);
    for (const std::string& date : makeTradeDates(tradeDateCount)) {
        for (const Security& security : securities) {
            const double open = roundTo(security.basePrice * (1 + move(random)), 0.05);
            const double close = roundTo(security.basePrice * (1 + move(random)), 0.05);
            const double volume = lots(random);
            trades.append();
            trades.setText(TradeField::TradeDate, date);
            trades.setText(TradeField::StockId, security.code);
            trades.setText(TradeField::StockName, security.name);
            trades.setNumber(TradeField::StrikeCound, volume);
            trades.setNumber(TradeField::StrikeCound2, std::floor(volume / 37));
            trades.setNumber(TradeField::StrikePrice, std::round(volume * 1000 * close));
            trades.setNumber(TradeField::OpeningPrice, open);
            trades.setNumber(TradeField::CeilingPrice, std::max(open, close) + 0.5);
            trades.setNumber(TradeField::ReservePrice, std::min(open, close) - 0.5);
            trades.setNumber(TradeField::ClosingPrice, close);
            // An unchanged close leaves the fluctuation text empty.
            trades.setText(TradeField::PriceFluctuation, close > open ? rise : close < open ? fall : "");
            trades.setNumber(TradeField::PriceFluctuationPrice, std::abs(close - open));
            trades.setNumber(TradeField::OrderPriseB, close - 0.05);
            trades.setNumber(TradeField::OrderPriseS, close);
            trades.setNumber(TradeField::Per, roundTo(close / 3.7, 0.01));
            trades.post();
        }
    }
}

}  // namespace bench
