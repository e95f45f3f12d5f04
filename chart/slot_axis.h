#pragma once

#include "chart/day_series.h"

#include <cstddef>
#include <vector>

namespace chart {

// The slots in sight: one slot per trading day of the series, so weekends
// and holidays leave no gap. Zooming and panning move whole slots, and the
// window never leaves the series.
class SlotWindow {
public:
    static constexpr std::size_t fewest = 10;

    // The latest `shown` slots of `total` (all of them when fewer).
    void reset(std::size_t total, std::size_t shown);
    void showAll() { reset(m_total, m_total); }
    // factor < 1 shows fewer slots; the anchor slot keeps its place on screen.
    void zoom(double factor, std::size_t anchor);
    void pan(std::ptrdiff_t slots);
    void bringIntoView(std::size_t slot);

    std::size_t total() const { return m_total; }
    std::size_t first() const { return m_first; }
    std::size_t count() const { return m_count; }
    std::size_t end() const { return m_first + m_count; }

private:
    void place(std::ptrdiff_t first);

    std::size_t m_total = 0;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

// A label of the date axis, at the first slot of a month: a new year's
// January is labelled with the year.
struct DateTick {
    std::size_t slot;
    int year;
    unsigned month;
};

// Month starts in slots [first, end), every 1, 2, 3 or 6 months, or every 1,
// 2, 5 or 10 years: the finest that gives at most maxTicks labels.
std::vector<DateTick> dateTicks(const std::vector<Day>& days, std::size_t first, std::size_t end,
                                std::size_t maxTicks);

// Values to heights: fraction 0 at the bottom of a pane, 1 at its top,
// linear or logarithmic.
class ValueScale {
public:
    ValueScale() = default;
    // low..high with a little room above and below; a log scale needs low > 0.
    ValueScale(double low, double high, bool logarithmic);

    double fractionOf(double value) const;
    double valueAt(double fraction) const;
    bool logarithmic() const { return m_logarithmic; }
    double low() const { return valueAt(0); }
    double high() const { return valueAt(1); }

private:
    double scaled(double value) const;
    double m_low = 0;
    double m_high = 1;
    bool m_logarithmic = false;
};

// Round values between low and high for the value labels: steps of 1, 2 or
// 5 times a power of ten, at most maxTicks of them.
std::vector<double> niceTicks(double low, double high, int maxTicks);

}  // namespace chart
