#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chart {

// The pane of the day's chips under the volume, if any.
enum class ChipsPane { None, Institutional, Margin };
// The indicator pane at the bottom, if any.
enum class IndicatorPane { None, Kd, Macd, Rsi };
// The bars: a day, a week or a month each.
enum class Period { Day, Week, Month };

// What the user chose for the chart, kept between runs.
struct ChartSettings {
    std::vector<int> averagePeriods{5, 20, 60};  // 週線, 月線, 季線
    bool adjusted = false;                       // 還原權值
    bool logScale = false;
    ChipsPane chipsPane = ChipsPane::None;
    IndicatorPane indicatorPane = IndicatorPane::None;
    Period period = Period::Day;
};

inline constexpr int longestPeriod = 480;
inline constexpr std::size_t mostAverages = 6;

// The periods as typed, "5, 20, 60": whole numbers of days from 2 to
// longestPeriod, separated by commas or spaces, a period typed twice taken
// once, at most mostAverages. An empty text is no average at all; anything
// else that does not read is nothing.
std::optional<std::vector<int>> readPeriods(std::string_view text);
std::string periodsText(const std::vector<int>& periods);

}  // namespace chart
