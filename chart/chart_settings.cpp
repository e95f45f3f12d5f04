/*
 * Reads and writes the list of moving-average periods: readPeriods turns typed text into distinct
 * periods or rejects it whole, and periodsText writes a list back in the comma-and-space form
 * readPeriods accepts.
 */
#include "chart/chart_settings.h"

#include <algorithm>
#include <charconv>

namespace chart {

std::optional<std::vector<int>> readPeriods(std::string_view text)
{
    std::vector<int> periods;
    const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    for (auto at = text.begin(); at != text.end();) {
        if (separator(*at)) {
            ++at;
            continue;
        }
        int period = 0;
        const auto [end, error] = std::from_chars(at, text.end(), period);
        // A number followed by anything but a separator, as "5x", fails here instead of reading as
        // 5, and so does one outside 2 to longestPeriod.
        if (error != std::errc() || (end != text.end() && !separator(*end)) || period < 2 || period > longestPeriod)
            return std::nullopt;
        if (std::ranges::find(periods, period) == periods.end())
            periods.push_back(period);
        at = end;
    }
    // The limit counts distinct periods, so "5, 5, 20" holds two and passes.
    if (periods.size() > mostAverages)
        return std::nullopt;
    return periods;
}

std::string periodsText(const std::vector<int>& periods)
{
    std::string text;
    for (const int period : periods)
        text += (text.empty() ? "" : ", ") + std::to_string(period);
    return text;
}

}  // namespace chart
