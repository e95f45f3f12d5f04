/*
 * Builds a quote table body as code page 950 text with CR LF line ends: a header row of fourteen
 * caption cells, then for each security a "<TR>" line followed by fourteen cell lines. Prices come
 * from a fixed-seed generator, so the same securities always give the same page. Open and close
 * are drawn independently around each base price, and the other columns are derived from them and
 * from the drawn share volume.
 */
#include "bench/quote_page.h"

#include "tables/cp950.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace bench {
namespace {

std::string cell(const char* align, const std::string& text)
{
    return std::string("<TD align=") + align + "><FONT size=2>" + text + "</FONT></TD>\r\n";
}

// Puts a comma before digit i whenever the digits from i to the end number a multiple of three:
// for 1234567, i=1 leaves six digits and i=4 leaves three, giving "1,234,567".
std::string withSeparators(long long value)
{
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string price(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::string makeQuotePage(const std::vector<Security>& securities)
{
    std::mt19937 random(2881);
    std::uniform_real_distribution<double> move(-0.07, 0.07);
    std::uniform_int_distribution<long long> shares(0, 90'000'000);
    const std::string plus = tables::toCp950("＋");
    const std::string minus = tables::toCp950("－");

    std::string page = "<TABLE border=1>\r\n<TR>\r\n";
    for (const char* caption : {"證券代號", "證券名稱", "成交股數", "成交筆數", "成交金額", "開盤價", "最高價",
                                "最低價", "收盤價", "漲跌(+/-)", "漲跌價差", "最後揭示買價", "最後揭示賣價", "本益比"})
        page += cell("center", tables::toCp950(caption));
    for (const Security& security : securities) {
        // Multiplying by 20, rounding and dividing snaps to steps of 0.05: base 100 moved by
        // +0.0312 gives 103.12, times 20 is 2062.4, rounded to 2062, so 103.10.
        const double open = std::round(security.basePrice * (1 + move(random)) * 20) / 20;
        const double close = std::round(security.basePrice * (1 + move(random)) * 20) / 20;
        const long long volume = shares(random);
        page += "<TR>\r\n";
        page += cell("center", security.code);
        page += cell("left", security.name);
        page += cell("right", withSeparators(volume));
        page += cell("right", withSeparators(volume / 3700));
        page += cell("right", withSeparators(std::llround(static_cast<double>(volume) * close)));
        page += cell("right", price(open));
        page += cell("right", price(std::max(open, close) + 0.5));
        page += cell("right", price(std::min(open, close) - 0.5));
        page += cell("right", price(close));
        // The sign cell carries its own color attribute, so it is built here rather than through
        // cell(); an unchanged close writes a single space.
        page += "<TD align=center><FONT size=2 color=red>" + (close > open ? plus : close < open ? minus : " ") +
                "</FONT></TD>\r\n";
        page += cell("right", price(std::abs(close - open)));
        page += cell("right", price(close - 0.05));
        page += cell("right", price(close));
        page += cell("right", price(close / 3.7));
    }
    return page + "</TABLE>\r\n";
}

}  // namespace bench
