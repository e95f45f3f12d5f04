#pragma once

#include "chart/day_series.h"

#include <vector>

namespace chart {

// The indicators Taiwan's charts read beside the price, with their usual
// parameters, a value per bar. A bar without a close is skipped: the bars
// around it follow each other, and its own values stay empty.
struct Indicators {
    // KD (9,3,3): RSV over the last 9 bars (those so far while fewer), 50
    // when their high equals their low; K and D smoothed by thirds from 50.
    SlotValues k;
    SlotValues d;
    // MACD (12,26,9) on closes, EMAs seeded with the first value:
    // DIF = EMA12 − EMA26, MACD = EMA9 of DIF, OSC = DIF − MACD.
    SlotValues dif;
    SlotValues macd;
    SlotValues osc;
    // RSI 6 and 12, Wilder's: the plain mean of the first n changes' gains
    // and losses, then each average smoothed by 1/n; 50 when both are 0,
    // empty before n changes.
    SlotValues rsi6;
    SlotValues rsi12;
};

Indicators indicatorsOf(const std::vector<Day>& bars);

}  // namespace chart
