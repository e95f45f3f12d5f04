/*
 * Builds daily quote answers of the Taiwan stock exchange and the over-the-counter market as JSON
 * text, with made-up but realistically shaped rows, together with the code lists behind them.
 * twseCodes and tpexCodes split a security count into ETFs, shares and warrants and turn each part
 * into codes. rowsFor then makes one row per code from a single generator seeded by the date, so
 * on one build the same date and count always give the same text. makeTwseAnswer surrounds its
 * quote rows with six index tables and two summary tables derived from those rows, while
 * makeTpexAnswer writes a single quote table. listedCodes picks a spread of non-warrant codes from
 * both markets.
 */
#include "bench/exchange_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>
#include <string_view>

namespace bench {
namespace {

using Random = std::mt19937;
using Row = std::vector<std::string>;

// The markup the stock exchange writes in its quote table's up/down column.
const char* const riseMark = "<p style= color:red>+</p>";
// twseUpDownTable counts rows by comparing their text to these marks, including the rise mark
// above, so changing a mark here changes those counts too.
const char* const fallMark = "<p style= color:green>-</p>";
const char* const sameMark = "<p> </p>";
// The X mark is written on days that are not compared, and it falls in none of the three up/down
// counts.
const char* const notComparedMark = "<p>X</p>";

// Syllables of real companies' names, combined into plausible ones.
const char* const nameParts[] = {"台", "積", "電", "鴻", "海", "聯", "發", "科", "國", "泰", "金", "富", "邦",
                                 "中", "華", "信", "統", "一", "南", "亞", "塑", "化", "纖", "長", "榮",
                                 "航", "運", "光", "寶", "宏", "碁", "友", "達", "群", "創", "新", "興",
                                 "玉", "山", "兆", "豐", "開", "元", "大", "永", "鋼", "鐵", "水", "泥"};
// Fund houses and themes combine into ETF names, and issuers go into warrant names. Each draw is
// uniform over its array.
const char* const fundHouses[] = {"元大", "國泰", "富邦", "群益", "復華", "中信", "永豐", "凱基"};
const char* const fundThemes[] = {"台灣50", "高股息", "美債20年", "科技優息", "ESG永續", "電動車", "半導體", "日本"};
const char* const issuers[] = {"元大", "凱基", "群益", "富邦", "統一", "永豐", "國票", "兆豐"};

// Each call builds a fresh distribution and draws from the answer's shared generator. Adding or
// reordering a draw in any helper therefore changes every later row of that answer.
bool chance(Random& random, double probability)
{
    return std::bernoulli_distribution(probability)(random);
}

int between(Random& random, int low, int high)
{
    // Both ends are inclusive: between(r, 2, 4) yields 2, 3 or 4.
    return std::uniform_int_distribution<int>(low, high)(random);
}

template <typename T, std::size_t N>
const char* pick(Random& random, const T (&choices)[N])
{
    // N - 1 is the last index, so every element of the array can be chosen.
    return choices[between(random, 0, N - 1)];
}

std::string companyName(Random& random)
{
    std::string name;
    // Two to four syllables are picked independently, so a syllable may repeat.
    for (int parts = between(random, 2, 4); parts > 0; --parts)
        name += pick(random, nameParts);
    return name;
}

std::string fundName(Random& random)
{
    return std::string(pick(random, fundHouses)) + pick(random, fundThemes);
}

// ----- Numbers as the exchanges write them -----

std::string groupThousands(std::string_view digits)
{
    // A comma goes before a digit when the digits from it to the end number a multiple of three,
    // except at the start or right after a minus. In "-1234", three digits remain at the '2',
    // giving "-1,234". "-123" stays unchanged because its first digit follows the minus.
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        const std::size_t left = digits.size() - at;
        if (at > 0 && digits[at - 1] != '-' && left % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

std::string withSeparators(long long value)
{
    return groupThousands(std::to_string(value));
}

// Two decimals, the integer part grouped: "1,085.00".
std::string price(double value)
{
    // %.2f always writes a point, so find never misses and only the part before the point is
    // grouped: 1085 becomes "1085.00", then "1,085" + ".00".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    const std::string_view written(text);
    const auto point = written.find('.');
    return groupThousands(written.substr(0, point)) + std::string(written.substr(point));
}

// The price steps of Taiwan's markets.
double tickOf(double value)
{
    // Each price band has its own tick: below 10 a cent, below 50 five cents, below 100 a dime,
    // below 500 half a unit, below 1,000 one unit, and five above that.
    if (value < 10)
        return 0.01;
    if (value < 50)
        return 0.05;
    if (value < 100)
        return 0.1;
    if (value < 500)
        return 0.5;
    if (value < 1000)
        return 1;
    return 5;
}

double onTick(double value)
{
    // The value is rounded to the nearest tick of its own band and never falls below one tick, so
    // a price drawn near zero still comes out positive. For example, 123.37 has tick 0.5 and
    // becomes 123.5, and 0.003 becomes 0.01.
    const double tick = tickOf(value);
    return std::max(tick, std::round(value / tick) * tick);
}

// ----- JSON text -----

std::string quoted(std::string_view text)
{
    // Only quotes and backslashes are escaped, which covers the names and numbers built in this
    // file.
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    return json + '"';
}

std::string stringArray(const std::vector<std::string>& texts)
{
    std::string json = "[";
    // json.size() > 1 tells whether an element has already been written, because every element
    // adds at least its two quotes. A comma goes before all elements but the first.
    for (const std::string& text : texts)
        json += (json.size() > 1 ? "," : "") + quoted(text);
    return json + "]";
}

std::string rowsArray(const std::vector<Row>& rows)
{
    std::string json = "[";
    for (const Row& row : rows)
        json += (json.size() > 1 ? "," : "") + stringArray(row);
    return json + "]";
}

struct Table {
    std::string title;
    std::vector<std::string> fields;
    std::vector<Row> rows;
};

std::string twseTableJson(const Table& table)
{
    // Every stock-exchange table carries empty hints, groups and notes beside its title, fields
    // and data.
    return "{\"title\":" + quoted(table.title) + ",\"fields\":" + stringArray(table.fields) +
           ",\"data\":" + rowsArray(table.rows) + ",\"hints\":\"\",\"groups\":[],\"notes\":[]}";
}

// "20230130" in the ROC calendar, as the exchanges title their tables.
std::string rocYear(const std::string& yyyymmdd)
{
    // The input must be eight digits in the form YYYYMMDD. The ROC year is the Gregorian year less
    // 1911, so 2023 becomes 112.
    return std::to_string(std::stoi(yyyymmdd.substr(0, 4)) - 1911);
}

std::string rocTitleDate(const std::string& yyyymmdd)
{
    // "20230130" becomes "112年01月30日".
    return rocYear(yyyymmdd) + "年" + yyyymmdd.substr(4, 2) + "月" + yyyymmdd.substr(6, 2) + "日";
}

std::string rocSlashDate(const std::string& yyyymmdd)
{
    // "20230130" becomes "112/01/30", the form the over-the-counter answer uses for its table
    // date.
    return rocYear(yyyymmdd) + "/" + yyyymmdd.substr(4, 2) + "/" + yyyymmdd.substr(6, 2);
}

// ----- Codes -----

// Listed and over-the-counter shares never share a code: listed ones take
// the numbers 4n + 1, the others 4n + 3.
std::string shareCode(int index, int offset)
{
    // Index i of a market's shares: offset 1 gives 1101, 1105, 1109 and so on, and offset 3 gives
    // 1103, 1107 and so on. The two markets' share codes therefore never meet at any index.
    return std::to_string(1100 + 4 * index + offset);
}

std::vector<std::string> twseEtfCodes(int count)
{
    // The first codes are taken from this list, up to count of them, and generated codes follow.
    const char* const known[] = {"0050",   "0051",   "0052",   "0053",  "0055",  "0056",  "0057",
                                 "006203", "006208", "00632R", "00633L", "00646", "00878", "00881",
                                 "00900",  "00919",  "00929",  "00940", "00400A"};
    const char* const suffixes[] = {"", "", "U", "B", "R", "L"};
    // A set keeps the codes distinct and sorted, and the loop runs until count distinct codes
    // exist. A generated code equal to a listed one, such as "00881" at k = 181, is dropped and
    // the loop goes on. Suffixes cycle over six entries, two of them empty: k = 0 gives "00700"
    // and k = 2 gives "00702U".
    std::set<std::string> codes;
    for (int i = 0; i < count && i < static_cast<int>(std::size(known)); ++i)
        codes.insert(known[i]);
    for (int k = 0; static_cast<int>(codes.size()) < count; ++k)
        codes.insert("00" + std::to_string(700 + k) + suffixes[k % std::size(suffixes)]);
    return {codes.begin(), codes.end()};
}

// Bond ETFs mostly; few enough never to reach the listed ETFs' numbers.
std::vector<std::string> tpexEtfCodes(int count)
{
    // The set starts with two fixed codes, then adds "00600B" upward until min(count, 100)
    // distinct codes exist. "00679B" is also generated at k = 79, but the set keeps it only once.
    // When count is below two, the largest codes are erased, so count 1 leaves only "006201".
    std::set<std::string> codes{"006201", "00679B"};
    for (int k = 0; static_cast<int>(codes.size()) < std::min(count, 100); ++k)
        codes.insert("00" + std::to_string(600 + k) + "B");
    while (static_cast<int>(codes.size()) > count)
        codes.erase(std::prev(codes.end()));
    return {codes.begin(), codes.end()};
}

// Six characters starting with 7; every fourth a put, ending in P.
std::string warrantCode(int index)
{
    // Calls are 700000 + 7 × index, so index 0 is "700000" and index 1 is "700007". Indices 3, 7,
    // 11 and so on are puts, such as "72000P" and "72001P".
    if (index % 4 != 3)
        return std::to_string(700000 + 7 * index);
    return "7" + std::to_string(2000 + index / 4) + "P";
}

bool isWarrant(const std::string& code)
{
    // Warrants are identified by length and first digit, so four-digit share codes that start with
    // 7 remain shares.
    return code.size() >= 6 && code[0] == '7';
}

bool isEtf(const std::string& code)
{
    // All ETF codes start with "00", and share codes from shareCode never do.
    return code.starts_with("00");
}

struct Composition {
    int etfs;
    int shares;
    int warrants;
};

Composition twseComposition(int securities)
{
    // One eighth are ETFs and the rest shares, with no warrants on the stock exchange side: 1,300
    // securities give 162 ETFs and 1,138 shares.
    const int etfs = securities / 8;
    return {etfs, securities - etfs, 0};
}

Composition tpexComposition(int securities)
{
    // ETFs are one in seventy, capped at 100; shares are 12 percent; the rest are warrants. For
    // 900 securities that gives 12 ETFs, 108 shares and 780 warrants.
    const int etfs = std::min(securities / 70, 100);
    const int shares = securities * 12 / 100;
    return {etfs, shares, securities - etfs - shares};
}

std::vector<std::string> codesOf(const Composition& parts, std::vector<std::string> codes, int shareOffset)
{
    // Shares and warrants are appended to the ETF codes, and everything is sorted as strings, so
    // the "00" ETFs come first.
    for (int i = 0; i < parts.shares; ++i)
        codes.push_back(shareCode(i, shareOffset));
    for (int i = 0; i < parts.warrants; ++i)
        codes.push_back(warrantCode(i));
    std::sort(codes.begin(), codes.end());
    return codes;
}

// ----- One trade day of one security -----

struct Day {
    // On an untraded day only previous is set, and all prices and counts stay zero.
    bool traded;
    double previous;
    double open, high, low, close;
    long long shares, trades, value;
};

double basePrice(Random& random, const std::string& code)
{
    // Warrants cost 0.05 to 6 and ETFs 12 to 150. Two percent of shares cost 1,000 to 3,000; the
    // rest are drawn evenly on a log scale between 8 and 900, so 8 to 80 is as likely as 90 to
    // 900.
    if (isWarrant(code))
        return std::uniform_real_distribution<double>(0.05, 6)(random);
    if (isEtf(code))
        return std::uniform_real_distribution<double>(12, 150)(random);
    if (chance(random, 0.02))
        return std::uniform_real_distribution<double>(1000, 3000)(random);
    return std::exp(std::uniform_real_distribution<double>(std::log(8.0), std::log(900.0))(random));
}

Day tradeDay(Random& random, const std::string& code, double untradedShare)
{
    Day day{};
    // Each call draws its own previous close, so nothing links one day's row to another's.
    day.previous = onTick(basePrice(random, code));
    // untradedShare is the probability of no trade; such a day returns with only previous set.
    day.traded = !chance(random, untradedShare);
    if (!day.traded)
        return day;
    std::uniform_real_distribution<double> move(-0.07, 0.07);
    // Open and close each move up to 7 percent from previous. Before rounding to ticks, high sits
    // above the larger of them and low below the smaller, each by up to a third of a further draw.
    day.open = onTick(day.previous * (1 + move(random)));
    day.close = onTick(day.previous * (1 + move(random)));
    day.high = onTick(std::max(day.open, day.close) * (1 + std::abs(move(random)) / 3));
    day.low = onTick(std::min(day.open, day.close) * (1 - std::abs(move(random)) / 3));
    // Volume is whole lots of 1,000 shares, 1 to 30,000 lots, with an odd 1 to 999 shares added on
    // three days in ten.
    day.shares = 1000LL * between(random, 1, 30000) + (chance(random, 0.3) ? between(random, 1, 999) : 0);
    // There is always at least one trade. Value is shares times the midpoint of high and low,
    // rounded to a whole number.
    day.trades = std::max(1LL, day.shares / between(random, 800, 6000));
    day.value = std::llround(static_cast<double>(day.shares) * (day.high + day.low) / 2);
    return day;
}

// The last bid and ask as the exchanges show them: price, then lots.
std::pair<std::string, std::string> lastOrder(Random& random, double atPrice, const char* none)
{
    // A bid one tick under a reference of 0.01 comes to 0 and so shows the none marker. Three
    // orders in a hundred also show the none marker, with zero lots.
    if (atPrice <= 0 || chance(random, 0.03))
        return {none, "0"};
    return {price(atPrice), withSeparators(between(random, 1, 2500))};
}

// ----- The stock exchange -----

const std::vector<std::string> twseQuoteFields = {
    "證券代號", "證券名稱", "成交股數", "成交筆數", "成交金額", "開盤價", "最高價", "最低價",
    "收盤價", "漲跌(+/-)", "漲跌價差", "最後揭示買價", "最後揭示買量", "最後揭示賣價", "最後揭示賣量", "本益比"};

// The X mark goes on days not compared and the blank mark on untraded or unchanged days; all other
// days get the rise or fall mark.
const char* twseMark(const Day& day, bool notCompared)
{
    if (notCompared)
        return notComparedMark;
    if (!day.traded || day.close == day.previous)
        return sameMark;
    return day.close > day.previous ? riseMark : fallMark;
}

std::string priceEarnings(Random& random, const std::string& code)
{
    // ETFs and 12 percent of other securities show "0.00"; the rest show a ratio from 4 to 80,
    // rounded to cents.
    if (isEtf(code) || chance(random, 0.12))
        return "0.00";
    return price(std::round(std::uniform_real_distribution<double>(4, 80)(random) * 100) / 100);
}

Row twseRow(Random& random, const std::string& code)
{
    // Three in a hundred stock-exchange securities do not trade. One in a hundred traded ones is
    // marked as not compared, with a change of "0.00".
    const Day day = tradeDay(random, code, 0.03);
    const bool notCompared = day.traded && chance(random, 0.01);
    const std::string name = isEtf(code) ? fundName(random) : companyName(random);
    // Untraded days show "--" for all four prices, while their counts show "0".
    const auto quoteOrTwoDashes = [&day](double value) { return day.traded ? price(value) : std::string("--"); };
    const double reference = day.traded ? day.close : day.previous;
    // The bid is one tick below the reference and the ask is at it; the reference is the close, or
    // previous when nothing traded.
    const auto [bid, bidLots] = lastOrder(random, reference - tickOf(reference), "--");
    const auto [ask, askLots] = lastOrder(random, reference, "--");
    const std::string change = notCompared || !day.traded ? "0.00" : price(std::abs(day.close - day.previous));
    // The row has sixteen cells in twseQuoteFields order, with the mark at index 9, where
    // twseUpDownTable reads it.
    return {code, name, withSeparators(day.shares), withSeparators(day.trades), withSeparators(day.value),
            quoteOrTwoDashes(day.open), quoteOrTwoDashes(day.high), quoteOrTwoDashes(day.low),
            quoteOrTwoDashes(day.close), twseMark(day, notCompared), change, bid, bidLots, ask, askLots,
            priceEarnings(random, code)};
}

// The other tables of the answer write their marks differently, with the
// slash escaped as some JSON writers do.
std::string indexMark(double change)
{
    // Unlike the quote marks, these use a quoted style and write "<\/p>" in the JSON text, which a
    // JSON reader decodes to "</p>".
    if (change > 0)
        return "<p style ='color:red'>+<\\/p>";
    return change < 0 ? "<p style ='color:green'>-<\\/p>" : "<p> <\\/p>";
}

Table indexTable(Random& random, const std::string& title, const std::vector<std::string>& names)
{
    Table table{title, {"指數", "收盤指數", "漲跌(+/-)", "漲跌點數", "漲跌百分比(%)", "特殊處理註記"}, {}};
    for (const std::string& name : names) {
        // The level runs from 3,000 to 40,000 and the change stays within 3 percent of it. Points
        // are written unsigned beside the mark, while the percentage is signed, e.g. "-1.25".
        const double level = std::uniform_real_distribution<double>(3000, 40000)(random);
        const double change = std::uniform_real_distribution<double>(-0.03, 0.03)(random) * level;
        table.rows.push_back({name, price(level), indexMark(change), price(std::abs(change)),
                              price(100 * change / level), ""});
    }
    return table;
}

std::vector<Table> twseIndexTables(Random& random, const std::string& when)
{
    const std::vector<std::string> exchangeIndices = {
        "寶島股價指數", "發行量加權股價指數", "臺灣公司治理100指數", "臺灣50指數", "臺灣中型100指數",
        "臺灣資訊科技指數", "臺灣發達指數", "臺灣高股息指數", "水泥類指數", "食品類指數", "塑膠類指數",
        "紡織纖維類指數", "電機機械類指數", "電器電纜類指數", "半導體類指數", "電腦及週邊設備類指數",
        "金融保險類指數", "航運類指數", "觀光餐旅類指數", "貿易百貨類指數"};
    const std::vector<std::string> crossMarket = {"臺灣永續指數", "臺灣就業99指數", "臺灣高薪100指數",
                                                  "特選臺灣上市上櫃FactSet生技指數"};
    const std::vector<std::string> indexCompany = {"臺灣指數公司特選臺灣ESG低碳50指數", "特選臺灣產業龍頭存股等權重指數",
                                                   "特選臺灣上市上櫃高股息30指數", "臺灣指數公司特選半導體指數"};
    std::vector<Table> tables;
    // The price and return kinds each get three tables, six in all, in the order exchange,
    // cross-market, index company.
    for (const char* kind : {"價格指數", "報酬指數"}) {
        tables.push_back(indexTable(random, when + " " + kind + "(臺灣證券交易所)", exchangeIndices));
        tables.push_back(indexTable(random, when + " " + kind + "(跨市場)", crossMarket));
        tables.push_back(indexTable(random, when + " " + kind + "(臺灣指數公司)", indexCompany));
    }
    return tables;
}

Table twseMarketTable(const std::vector<Row>& quotes, const std::string& when)
{
    Table table{when + " 大盤統計資訊", {"成交統計", "成交金額(元)", "成交股數(股)", "成交筆數"}, {}};
    // All five rows carry the same figures, and only the amount varies, with quotes.size() % 7.
    // For example, 1,300 rows give 6 × 15,000,000,000 = "90,000,000,000".
    for (const char* kind : {"1.一般股票", "2.台灣存託憑證", "3.受益憑證", "4.ETF", "證券合計(1+6)"})
        table.rows.push_back({kind, withSeparators(15'000'000'000LL * static_cast<long long>(quotes.size() % 7 + 1)),
                              withSeparators(1'200'000'000), withSeparators(850'000)});
    return table;
}

Table twseUpDownTable(const std::vector<Row>& quotes, const std::string& when)
{
    int rises = 0, falls = 0, same = 0;
    for (const Row& row : quotes) {
        // Counts come from the rendered marks. The "(0)" after rises and falls is always zero, and
        // the market and stock columns are always equal.
        rises += row[9] == riseMark;
        falls += row[9] == fallMark;
        same += row[9] == sameMark;
    }
    const auto counted = [](int count) { return withSeparators(count) + "(0)"; };
    return {when + " 漲跌證券數合計",
            {"類型", "整體市場", "股票"},
            {{"上漲(漲停)", counted(rises), counted(rises)},
             {"下跌(跌停)", counted(falls), counted(falls)},
             {"持平", withSeparators(same), withSeparators(same)}}};
}

// ----- The over-the-counter market -----

const std::vector<std::string> tpexQuoteFields = {
    "代號",     "名稱",         "收盤",     "漲跌",         "開盤",     "最高",        "最低",
    "均價",     "成交股數",     "成交金額(元)", "成交筆數", "最後買價", "最後買量(千股)", "最後賣價",
    "最後賣量(千股)", "發行股數", "次日 參考價", "次日 漲停價", "次日 跌停價"};

std::string warrantName(Random& random)
{
    // A warrant name is the underlying name, an issuer, a number from 10 to 59, call (3 in 4) or
    // put, then "0" and one digit.
    return companyName(random) + pick(random, issuers) + std::to_string(between(random, 10, 59)) +
           (chance(random, 0.75) ? "購" : "售") + "0" + std::to_string(between(random, 1, 9));
}

std::string tpexName(Random& random, const std::string& code)
{
    if (isWarrant(code))
        return warrantName(random);
    return isEtf(code) ? fundName(random) : companyName(random);
}

// A signed change with a blank after falls, a word on an ex-date, or dashes
// when nothing traded.
std::string tpexChange(Random& random, const Day& day)
{
    // Untraded days show "--- " with a trailing blank. On 2 percent of traded days an ex-date word
    // replaces the number: "除息 " with a blank (7 in 10) or "除權" without one.
    if (!day.traded)
        return "--- ";
    if (chance(random, 0.02))
        return chance(random, 0.7) ? "除息 " : "除權";
    const double change = day.close - day.previous;
    // A change under half a cent is written as an unsigned "0.00". Rises get a "+", and falls get
    // a "-" plus a trailing blank.
    if (std::abs(change) < 0.005)
        return "0.00";
    return change > 0 ? "+" + price(change) : "-" + price(-change) + " ";
}

Row tpexRow(Random& random, const std::string& code)
{
    // Warrants go untraded six days in ten, other securities one in twenty.
    const Day day = tradeDay(random, code, isWarrant(code) ? 0.6 : 0.05);
    // Each row draws one untraded marker, "---" or " ---" at even odds, and all five prices of
    // that row share it.
    const std::string untraded = chance(random, 0.5) ? "---" : " ---";
    const auto quote = [&](double value) { return day.traded ? price(value) : untraded; };
    const double reference = day.traded ? day.close : day.previous;
    const auto [bid, bidLots] = lastOrder(random, reference - tickOf(reference), "---");
    const auto [ask, askLots] = lastOrder(random, reference, "---");
    // The average price is value over shares, or 0 when shares is 0; an untraded day shows the
    // marker in its place anyway.
    const double average = day.shares > 0 ? static_cast<double>(day.value) / day.shares : 0;
    const long long issued = 1000LL * between(random, 2'000, 2'000'000);
    // The row has nineteen cells in tpexQuoteFields order. The next day's reference is the close,
    // or previous when nothing traded, and its limits are 10 percent either side, rounded to
    // ticks.
    return {code,
            tpexName(random, code),
            quote(day.close),
            tpexChange(random, day),
            quote(day.open),
            quote(day.high),
            quote(day.low),
            quote(average),
            withSeparators(day.shares),
            withSeparators(day.value),
            withSeparators(day.trades),
            bid,
            bidLots,
            ask,
            askLots,
            withSeparators(issued),
            price(reference),
            price(onTick(reference * 1.1)),
            price(onTick(reference * 0.9))};
}

template <typename MakeRow>
std::vector<Row> rowsFor(const std::vector<std::string>& codes, unsigned seed, MakeRow makeRow)
{
    // Each answer gets one generator, and rows are made in the codes' order, so every row depends
    // on all the draws before it.
    Random random(seed);
    std::vector<Row> rows;
    rows.reserve(codes.size());
    for (const std::string& code : codes)
        rows.push_back(makeRow(random, code));
    return rows;
}

// `wanted` of `codes`, spread evenly over them.
std::vector<std::string> spreadPick(const std::vector<std::string>& codes, int wanted)
{
    // Each pick is at index i × available / wanted, computed in 64 bits, so 10 codes with 4 wanted
    // gives indices 0, 2, 5 and 7. wanted is capped at available, and zero or less picks nothing,
    // so the division never runs with wanted at 0.
    std::vector<std::string> picked;
    const int available = static_cast<int>(codes.size());
    wanted = std::min(wanted, available);
    for (int i = 0; i < wanted; ++i)
        picked.push_back(codes[static_cast<long long>(i) * available / wanted]);
    return picked;
}

}  // namespace

std::vector<std::string> twseCodes(int securities)
{
    const Composition parts = twseComposition(securities);
    // Stock-exchange shares use offset 1, so they never equal the over-the-counter shares that
    // tpexCodes makes with offset 3.
    return codesOf(parts, twseEtfCodes(parts.etfs), 1);
}

std::vector<std::string> tpexCodes(int securities)
{
    const Composition parts = tpexComposition(securities);
    return codesOf(parts, tpexEtfCodes(parts.etfs), 3);
}

std::string makeTwseAnswer(int securities, const std::string& yyyymmdd)
{
    const std::string when = rocTitleDate(yyyymmdd);
    // The index tables draw from a generator seeded by the date and the quote rows from one seeded
    // by date + 1, so changing the index draws leaves the quotes as they are.
    Random random(std::stoul(yyyymmdd));
    const std::vector<Row> quotes = rowsFor(twseCodes(securities), std::stoul(yyyymmdd) + 1, twseRow);
    std::vector<Table> tables = twseIndexTables(random, when);
    tables.push_back(twseMarketTable(quotes, when));
    tables.push_back(twseUpDownTable(quotes, when));
    // The tables run in this order: six index tables, market totals, up/down counts, then the
    // quotes. Both summaries are built from the quote rows.
    tables.push_back({when + " 每日收盤行情(全部(不含權證、牛熊證))", twseQuoteFields, quotes});
    std::string json = "{\"stat\":\"OK\",\"date\":" + quoted(yyyymmdd) + ",\"params\":{\"date\":" +
                       quoted(yyyymmdd) + ",\"type\":\"ALLBUT0999\",\"response\":\"json\"},\"tables\":[";
    // Each table is followed by a comma, and an empty object closes the array, so "tables" always
    // ends with {}.
    for (const Table& table : tables)
        json += twseTableJson(table) + ",";
    return json + "{}]}";
}

std::string makeTpexAnswer(int securities, const std::string& yyyymmdd)
{
    // The rows are seeded by date + 2 and held in one table. Its totalCount is the row count, its
    // date is in the ROC slash form, and its stat is "ok" in lower case.
    const std::vector<Row> quotes = rowsFor(tpexCodes(securities), std::stoul(yyyymmdd) + 2, tpexRow);
    return "{\"tables\":[{\"title\":\"上櫃股票行情\",\"date\":" + quoted(rocSlashDate(yyyymmdd)) +
           ",\"totalCount\":" + std::to_string(quotes.size()) + ",\"fields\":" + stringArray(tpexQuoteFields) +
           ",\"data\":" + rowsArray(quotes) + ",\"notes\":[]}],\"date\":" + quoted(yyyymmdd) +
           ",\"stat\":\"ok\"}";
}

std::vector<std::string> listedCodes(int count, int twseSecurities, int tpexSecurities)
{
    // Over-the-counter warrants are left out; the stock exchange's codes contain none.
    std::vector<std::string> overTheCounter;
    for (const std::string& code : tpexCodes(tpexSecurities))
        if (!isWarrant(code))
            overTheCounter.push_back(code);
    // Nine tenths of count, rounded down, is spread over the stock exchange's codes, and the rest
    // over the over-the-counter non-warrants: 100 gives 90 and 10, with stock-exchange codes
    // first. A shortfall on the stock-exchange side is asked of the other market, so fewer than
    // count come back only when both run short.
    std::vector<std::string> codes = spreadPick(twseCodes(twseSecurities), count * 9 / 10);
    for (std::string& code : spreadPick(overTheCounter, count - static_cast<int>(codes.size())))
        codes.push_back(std::move(code));
    return codes;
}

}  // namespace bench
