/*
 * Keeps a field's numbers in one of two vectors, 32-bit fixed point scaled by 10 to the decimals
 * or doubles, and m_wide says which one holds the rows; every method dispatches on it. A number
 * goes into the fixed form only when scaled() shows it reads back bit for bit. A refusal makes
 * set() call widen(), which converts every row to doubles and keeps that form until clear(). Nulls
 * are INT32_MIN in the fixed form and one NaN bit pattern among the doubles.
 */
#include "tables/number_values.h"

#include <algorithm>
#include <cmath>

namespace tables {
namespace {

}  // namespace

// Decimals above 9 are held as 9 and negatives as 0, so powersOfTen is never read past its end;
// without decimals the scale is 1 and only the doubles are used.
NumberValues::NumberValues(std::optional<int> decimals)
    : m_decimals(static_cast<std::size_t>(std::clamp(decimals.value_or(0), 0, 9))), m_scale(static_cast<double>(powersOfTen[m_decimals])),
      m_wide(!decimals), m_fixedPoint(decimals.has_value())
{
}

void NumberValues::reserve(std::size_t count)
{
    if (m_wide)
        m_doubles.reserve(count);
    else
        m_scaled.reserve(count);
}

void NumberValues::resize(std::size_t count)
{
    if (m_wide)
        m_doubles.resize(count);
    else
        m_scaled.resize(count);
}

void NumberValues::clear()
{
    m_scaled = {};
    m_doubles = {};
    m_wide = !m_fixedPoint;
}

std::optional<std::int32_t> NumberValues::scaled(double number) const
{
    // Both the quotient and the text's reading round the same decimal to
    // the nearest double, so an exact quotient is the number itself.
    // Rounded by hand: a library call would cost more than the rest, for
    // every number an edit or a read in another form sets.
    const double units = number * m_scale;
    // Written as a negated <= so that a NaN, whose comparisons are all false, is refused too;
    // within this bound the cast cannot overflow, and rounding stops at -2147483647, so no number
    // is taken for nullScaled.
    if (!(std::abs(units) <= INT32_MAX))
        return std::nullopt;
    const auto fixed = static_cast<std::int32_t>(units + std::copysign(0.5, units));
    // Two decimals: 12.34 gives 1234, and 1234 / 100 is 12.34 again; 0.125 gives 13, which reads
    // back as 0.13 and is refused, as is -0.0, which comes back as +0.0.
    if (std::bit_cast<std::uint64_t>(fixed / m_scale) != std::bit_cast<std::uint64_t>(number))
        return std::nullopt;
    return fixed;
}

void NumberValues::widen()
{
    m_doubles.resize(m_scaled.size());
    for (std::size_t row = 0; row < m_scaled.size(); ++row)
        m_doubles[row] = m_scaled[row] == nullScaled ? std::bit_cast<double>(nullBits) : m_scaled[row] / m_scale;
    m_scaled = {};
    m_wide = true;
}

bool NumberValues::trySet(std::size_t row, double number)
{
    if (m_wide) {
        m_doubles[row] = number;
        return true;
    }
    const auto fixed = scaled(number);
    if (fixed)
        m_scaled[row] = *fixed;
    return fixed.has_value();
}

void NumberValues::set(std::size_t row, std::optional<double> number)
{
    if (!number)
        setNull(row);
    else if (!trySet(row, *number)) {
        widen();
        m_doubles[row] = *number;
    }
}

void NumberValues::setNull(std::size_t row)
{
    if (m_wide)
        m_doubles[row] = std::bit_cast<double>(nullBits);
    else
        m_scaled[row] = nullScaled;
}

void NumberValues::insert(std::size_t row, std::optional<double> number)
{
    if (m_wide)
        insertAt(m_doubles, row, 0.0);
    else
        insertAt(m_scaled, row, nullScaled);
    set(row, number);
}

void NumberValues::erase(std::size_t row)
{
    if (m_wide)
        eraseAt(m_doubles, row);
    else
        eraseAt(m_scaled, row);
}

void NumberValues::moveRows(std::size_t first, std::size_t end, std::size_t row)
{
    if (m_wide)
        moveDown(m_doubles, first, end, row);
    else
        moveDown(m_scaled, first, end, row);
}

}  // namespace tables
