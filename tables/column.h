#pragma once

#include "tables/field.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

// Keeps each distinct text once: a year of quotes repeats the same codes,
// names and dates on every trade date, so a record holds small ids instead.
// Reading a file looks up three texts a record, so the ids are found through
// a table of our own, open and kept at most half full, whose hash of a few
// bytes costs no library call and whose slot needs no division.
class StringPool {
public:
    StringPool();
    std::uint32_t intern(std::string_view text);
    std::optional<std::uint32_t> find(std::string_view text) const;
    std::string_view text(std::uint32_t id) const { return m_texts[id]; }
    std::size_t size() const { return m_texts.size(); }
    void clear();

    static constexpr std::uint32_t emptyId = 0;

private:
    // The slot that holds text's id, or the free one where it would go.
    std::size_t slotOf(std::string_view text, std::uint64_t hash) const;
    void grow();

    std::deque<std::string> m_storage;      // a deque keeps each text's bytes in place as it grows
    std::vector<std::string_view> m_texts;  // by id
    std::vector<std::uint64_t> m_slots;     // the hash's upper half and id + 1; 0 is free
    std::uint32_t m_lastId = emptyId;
};

// Leaves new elements unwritten, so that growing a column for a million
// records costs no memory until each is filled.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// The values of one field for every record of a table, stored column-wise so
// a million records stay compact. Text columns hold pool ids (the empty text
// being an empty field); the other kinds hold doubles, an empty field being
// one particular NaN that no arithmetic makes.
class Column {
public:
    explicit Column(FieldKind kind) : m_isText(kind == FieldKind::Text) {}

    bool isText() const { return m_isText; }
    std::size_t size() const { return m_isText ? m_textIds.size() : m_numbers.size(); }
    void reserve(std::size_t count);
    void clear();

    void insert(std::size_t row, const Value& value);
    void set(std::size_t row, const Value& value);
    void erase(std::size_t row);
    Value value(std::size_t row) const;

    // Many rows at once, for reading a file: rows added by resize hold
    // nothing defined until each is given a number or a text id (of this
    // column's pool, or of another mapped in afterwards).
    void resize(std::size_t count);
    void setNumber(std::size_t row, double number) { m_numbers[row] = number; }
    void setNull(std::size_t row)
    {
        if (m_isText)
            m_textIds[row] = StringPool::emptyId;
        else
            m_numbers[row] = std::bit_cast<double>(nullBits);
    }
    void setTextId(std::size_t row, std::uint32_t id) { m_textIds[row] = id; }
    // Rows first to end hold ids of pool; they take this column's ids for the same texts.
    void adoptTextIds(std::size_t first, std::size_t end, const StringPool& pool);
    // Moves rows first to end down to start at row (row <= first).
    void moveRows(std::size_t first, std::size_t end, std::size_t row);

    bool isNull(std::size_t row) const
    {
        return m_isText ? m_textIds[row] == StringPool::emptyId : std::bit_cast<std::uint64_t>(m_numbers[row]) == nullBits;
    }
    std::string_view text(std::size_t row) const { return m_pool.text(m_textIds[row]); }
    std::uint32_t textId(std::size_t row) const { return m_textIds[row]; }
    // The first row from row on that holds the text of this id; size() when none.
    std::size_t findTextId(std::uint32_t id, std::size_t row) const
    {
        return static_cast<std::size_t>(std::find(m_textIds.begin() + static_cast<std::ptrdiff_t>(row), m_textIds.end(), id) -
                                        m_textIds.begin());
    }
    // An empty field counts as 0.
    double number(std::size_t row) const { return isNull(row) ? 0.0 : m_numbers[row]; }
    const StringPool& pool() const { return m_pool; }

private:
    static constexpr std::uint64_t nullBits = 0x7ff8'0000'4e55'4c4c;  // a quiet NaN whose payload spells "NULL"

    std::uint32_t idOf(const Value& value);
    double numberOf(const Value& value) const;

    bool m_isText;
    StringPool m_pool;
    std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>> m_textIds;
    std::vector<double, UninitializedAllocator<double>> m_numbers;
};

}  // namespace tables
