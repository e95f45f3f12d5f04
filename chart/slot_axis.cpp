/*
 * Maps a series' trading days to screen slots and values to heights. SlotWindow keeps a total, a
 * first slot and a count with first + count never past the total, and every move goes through
 * place, which clamps first. dateTicks chooses month-start labels for the slots in sight,
 * ValueScale maps values to fractions of a pane with some padding, and niceTicks picks round value
 * labels.
 */
#include "chart/slot_axis.h"

#include <algorithm>
#include <cmath>

namespace chart {
namespace {

// Months since year 0: equal for two dates of one month.
int monthsOf(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    // Year times 12 plus the month 1 to 12: March 2024 gives 24291 and April 24292.
    return static_cast<int>(date.year()) * 12 + static_cast<int>(static_cast<unsigned>(date.month()));
}

}  // namespace

void SlotWindow::reset(std::size_t total, std::size_t shown)
{
    m_total = total;
    // At least fewest, unless the series is shorter: total 100 and shown 3 gives 10, total 5 and
    // shown 60 gives 5; the window then ends at the latest slot.
    m_count = std::min(total, std::max(shown, fewest));
    m_first = total - m_count;
}

void SlotWindow::place(std::ptrdiff_t first)
{
    // The last possible first slot; count never exceeds total, so this is never negative.
    const auto last = static_cast<std::ptrdiff_t>(m_total - m_count);
    m_first = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(first, 0, last));
}

void SlotWindow::zoom(double factor, std::size_t anchor)
{
    if (m_total == 0)
        return;
    // Where the anchor's middle sits across the window, kept as the count changes.
    const double middle = static_cast<double>(anchor) + 0.5;
    const double share = (middle - static_cast<double>(m_first)) / static_cast<double>(m_count);
    const auto wanted = static_cast<std::size_t>(std::lround(static_cast<double>(m_count) * factor));
    // A step always changes something, however few the slots.
    const std::size_t stepped = factor < 1 ? std::min(wanted, m_count - 1) : std::max(wanted, m_count + 1);
    m_count = std::clamp(stepped, std::min(fewest, m_total), m_total);
    // place clamps again, so the anchor may shift near either end.
    place(std::lround(middle - share * static_cast<double>(m_count)));
}

void SlotWindow::pan(std::ptrdiff_t slots)
{
    place(static_cast<std::ptrdiff_t>(m_first) + slots);
}

void SlotWindow::bringIntoView(std::size_t slot)
{
    if (slot < m_first)
        place(static_cast<std::ptrdiff_t>(slot));
    else if (slot >= end())
        place(static_cast<std::ptrdiff_t>(slot + 1 - m_count));
}

std::vector<DateTick> dateTicks(const std::vector<Day>& days, std::size_t first, std::size_t end, std::size_t maxTicks)
{
    std::vector<DateTick> starts;  // every month start in sight
    for (std::size_t slot = first; slot < end && slot < days.size(); ++slot) {
        // Slot 0 counts as a month start even when it falls mid-month.
        if (slot == 0 || monthsOf(days[slot - 1].date) != monthsOf(days[slot].date)) {
            const std::chrono::year_month_day date(days[slot].date);
            starts.push_back({slot, static_cast<int>(date.year()), static_cast<unsigned>(date.month())});
        }
    }
    for (const int months : {1, 2, 3, 6, 12, 24, 60, 120}) {
        std::vector<DateTick> ticks;
        std::ranges::copy_if(starts, std::back_inserter(ticks), [months](const DateTick& tick) {
            // Months since year 0 with January as 0: every 3 keeps January, April, July and
            // October, every 24 only Januaries of even years.
            return (tick.year * 12 + static_cast<int>(tick.month) - 1) % months == 0;
        });
        if (ticks.size() <= maxTicks)
            return ticks;
    }
    // Too many labels even at every ten years gives none.
    return {};
}

ValueScale::ValueScale(double low, double high, bool logarithmic) : m_logarithmic(logarithmic && low > 0)
{
    const double a = scaled(low);
    const double b = scaled(std::max(high, low));
    // 5% of the span above and below; a flat range gets 5% of its value, as 5 for 100, or 0.5
    // around zero.
    const double room = b > a ? (b - a) * 0.05 : std::max(std::abs(a) * 0.05, 0.5);
    m_low = a - room;
    m_high = b + room;
}

double ValueScale::scaled(double value) const
{
    return m_logarithmic ? std::log(value) : value;
}

double ValueScale::fractionOf(double value) const
{
    if (m_logarithmic && value <= 0)
        return -1;  // below the pane, where nothing shows
    return (scaled(value) - m_low) / (m_high - m_low);
}

double ValueScale::valueAt(double fraction) const
{
    const double value = m_low + fraction * (m_high - m_low);
    return m_logarithmic ? std::exp(value) : value;
}

std::vector<double> niceTicks(double low, double high, int maxTicks)
{
    std::vector<double> ticks;
    if (!(high > low) || maxTicks < 1)
        return ticks;
    const double rough = (high - low) / maxTicks;
    // Low 0, high 97, five ticks: rough 19.4 and power 10 give step 20 and ticks 0, 20, 40, 60,
    // 80.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= rough) {
            step = multiple * power;
            break;
        }
    }
    // Whole multiples of the step, so that no error adds up from tick to tick.
    for (auto k = std::ceil(low / step - 1e-9); k <= std::floor(high / step + 1e-9); ++k)
        ticks.push_back(k * step + 0.0);
    return ticks;
}

}  // namespace chart
