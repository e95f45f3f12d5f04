/*
 * Builds one DayChips per day of the series from three chips kinds looked up by date. A date
 * missing from a kind gets a default-built row sized to that kind's value count.
 */
#include "app/day_chips.h"

#include <algorithm>

std::vector<chart::DayChips> dayChipsOf(const chart::DaySeries& series, const collect::CodeChips& found)
{
    using exchange::ChipsKind;
    // When no kind holds any date, the result is empty rather than one blank row per day.
    if (std::ranges::all_of(found.kinds, [](const auto& kind) { return kind.second.empty(); }))
        return {};
    const auto valuesOn = [&](ChipsKind kind, std::chrono::sys_days date) {
        const auto& byDate = found.kinds.at(kind);
        const auto values = byDate.find(date);
        return values == byDate.end() ? collect::CodeChips::Values(exchange::chipsValues(kind).size()) : values->second;
    };
    std::vector<chart::DayChips> chips;
    chips.reserve(series.days.size());
    for (const chart::Day& day : series.days) {
        const auto flows = valuesOn(ChipsKind::Institutional, day.date);
        const auto balances = valuesOn(ChipsKind::Margin, day.date);
        const auto valuation = valuesOn(ChipsKind::Valuation, day.date);
        // The order is four institutional values, two margin balances, then three valuation
        // values, so each found row must hold at least that many entries.
        chips.push_back({flows[0], flows[1], flows[2], flows[3], balances[0], balances[1], valuation[0], valuation[1],
                         valuation[2]});
    }
    return chips;
}
