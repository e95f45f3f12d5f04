#pragma once

#include "tables/column_vector.h"
#include "tables/number_text.h"

#include <bit>
#include <cstdint>
#include <optional>

namespace tables {

// The numbers of one field for every record. Prices and counts of the
// exchanges carry a few decimals at most and fit 32 bits, so a field that
// names its decimals keeps its numbers as 32-bit fixed point: half of what
// doubles cost, which is what lets twenty years of the whole market fit one
// desktop. The first number that does not come back exactly from that form
// (more decimals, too large, not a decimal at all) turns the field into
// doubles for good, so every number reads back bit for bit as it was given.
class NumberValues {
public:
    // decimals: none keeps doubles from the start.
    explicit NumberValues(std::optional<int> decimals);

    std::size_t size() const { return m_wide ? m_doubles.size() : m_scaled.size(); }
    void reserve(std::size_t count);
    // Rows added hold nothing defined until each is set.
    void resize(std::size_t count);
    // Empties the values and goes back to the fixed point form.
    void clear();

    bool isNull(std::size_t row) const
    {
        return m_wide ? std::bit_cast<std::uint64_t>(m_doubles[row]) == nullBits : m_scaled[row] == nullScaled;
    }
    // An empty field counts as 0.
    double number(std::size_t row) const
    {
        if (isNull(row))
            return 0.0;
        return m_wide ? m_doubles[row] : static_cast<double>(m_scaled[row]) / m_scale;
    }

    // Changes the form when the number needs it.
    void set(std::size_t row, std::optional<double> number);
    // Only when the number fits the present form, so that rows apart can be
    // set from threads apart; false leaves the row as it was.
    bool trySet(std::size_t row, double number);
    // The same for a number as a file gives it, without a detour through
    // a double in the common case; inline, as a file read sets ten numbers
    // a record.
    bool trySet(std::size_t row, PlainDecimal number)
    {
        // "1234.00": zeros after the decimals held change nothing.
        while (number.fractionDigits > m_decimals && number.digits % 10 == 0) {
            number.digits /= 10;
            --number.fractionDigits;
        }
        if (m_wide || number.fractionDigits > m_decimals)
            return trySet(row, number.value());
        // Both forms stand for the same decimal, so they read as the same double.
        const std::uint64_t units = number.digits * powersOfTen[m_decimals - number.fractionDigits];
        if (number.digits > INT32_MAX || units > INT32_MAX)
            return false;
        m_scaled[row] = static_cast<std::int32_t>(units);
        return true;
    }
    void setNull(std::size_t row);
    void insert(std::size_t row, std::optional<double> number);
    void erase(std::size_t row);
    // Moves rows first to end down to start at row (row <= first).
    void moveRows(std::size_t first, std::size_t end, std::size_t row);

private:
    static constexpr std::uint64_t nullBits = 0x7ff8'0000'4e55'4c4c;  // a quiet NaN whose payload spells "NULL"
    static constexpr std::int32_t nullScaled = INT32_MIN;

    // The fixed point form of number, when it reads back exactly.
    std::optional<std::int32_t> scaled(double number) const;
    void widen();

    static constexpr std::uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

    std::size_t m_decimals;  // at most 9
    double m_scale;          // 10 to the decimals
    bool m_wide;
    bool m_fixedPoint;       // until cleared
    ColumnVector<std::int32_t> m_scaled;
    ColumnVector<double> m_doubles;
};

}  // namespace tables
