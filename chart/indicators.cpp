/*
 * Computes KD, MACD and RSI per bar over only the bars that have a close. indicatorsOf sizes every
 * output to the bar count and collects the closed bar indexes once. Each filler then walks those
 * indexes in order and writes to the bar's own slot, so unclosed bars stay empty.
 */
#include "chart/indicators.h"

#include <algorithm>
#include <cstddef>

namespace chart {
namespace {

// The bars that have a close, in order: what the indicators run over.
std::vector<std::size_t> closedBars(const std::vector<Day>& bars)
{
    std::vector<std::size_t> closed;
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        if (bars[bar].close)
            closed.push_back(bar);
    }
    return closed;
}

void fillKd(const std::vector<Day>& bars, const std::vector<std::size_t>& closed, Indicators& out)
{
    constexpr std::size_t span = 9;
    double k = 50;
    double d = 50;
    for (std::size_t i = 0; i < closed.size(); ++i) {
        double highest = *bars[closed[i]].close;
        double lowest = highest;
        // The window starts at max(0, i − 8): at i = 3 it covers indexes 0 to 3, and from i = 8
        // on, the last nine.
        for (std::size_t j = i + 1 - std::min(i + 1, span); j <= i; ++j) {
            const Day& bar = bars[closed[j]];
            // A bar missing its high or low uses its close instead, which every closed bar has.
            highest = std::max(highest, bar.high.value_or(*bar.close));
            lowest = std::min(lowest, bar.low.value_or(*bar.close));
        }
        // Close at the window's high gives RSV 100; from K = D = 50 that makes K = 50·2/3 + 100/3
        // ≈ 66.67 and D = 50·2/3 + 66.67/3 ≈ 55.56.
        const double rsv = highest == lowest ? 50 : 100 * (*bars[closed[i]].close - lowest) / (highest - lowest);
        k = k * 2 / 3 + rsv / 3;
        d = d * 2 / 3 + k / 3;
        out.k[closed[i]] = k;
        out.d[closed[i]] = d;
    }
}

// An exponential average seeded with the first value.
class Ema {
public:
    // Period 12 gives alpha 2/13, 26 gives 2/27 and 9 gives 0.2.
    explicit Ema(int period) : m_alpha(2.0 / (period + 1)) {}
    double next(double value)
    {
        // The first value becomes the average itself, so both EMAs start at the first close and
        // DIF is 0 on the first closed bar.
        m_value = m_value ? *m_value + m_alpha * (value - *m_value) : value;
        return *m_value;
    }

private:
    double m_alpha;
    std::optional<double> m_value;
};

void fillMacd(const std::vector<Day>& bars, const std::vector<std::size_t>& closed, Indicators& out)
{
    Ema fast(12);
    Ema slow(26);
    Ema signal(9);
    for (const std::size_t bar : closed) {
        const double close = *bars[bar].close;
        const double dif = fast.next(close) - slow.next(close);
        const double macd = signal.next(dif);
        out.dif[bar] = dif;
        out.macd[bar] = macd;
        out.osc[bar] = dif - macd;
    }
}

void fillRsi(const std::vector<Day>& bars, const std::vector<std::size_t>& closed, int period, SlotValues& out)
{
    const auto n = static_cast<std::size_t>(period);
    double gain = 0;
    double loss = 0;
    // i counts changes between consecutive closed bars, starting at 1 because the first closed bar
    // has no earlier close.
    for (std::size_t i = 1; i < closed.size(); ++i) {
        const double change = *bars[closed[i]].close - *bars[closed[i - 1]].close;
        const double up = std::max(change, 0.0);
        const double down = std::max(-change, 0.0);
        if (i <= n) {
            gain += up / static_cast<double>(n);
            loss += down / static_cast<double>(n);
        } else {
            gain = (gain * static_cast<double>(n - 1) + up) / static_cast<double>(n);
            loss = (loss * static_cast<double>(n - 1) + down) / static_cast<double>(n);
        }
        // With n = 6 the first value lands on the seventh closed bar (i = 6); an average gain of
        // 1.2 and loss of 0.4 gives 75.
        if (i >= n)
            out[closed[i]] = gain + loss == 0 ? 50 : 100 * gain / (gain + loss);
    }
}

}  // namespace

Indicators indicatorsOf(const std::vector<Day>& bars)
{
    Indicators out;
    // Every series spans all bars so its slots line up with the bars, even when few of them have a
    // close.
    for (SlotValues* values : {&out.k, &out.d, &out.dif, &out.macd, &out.osc, &out.rsi6, &out.rsi12})
        values->resize(bars.size());
    const std::vector<std::size_t> closed = closedBars(bars);
    fillKd(bars, closed, out);
    fillMacd(bars, closed, out);
    fillRsi(bars, closed, 6, out.rsi6);
    fillRsi(bars, closed, 12, out.rsi12);
    return out;
}

}  // namespace chart
