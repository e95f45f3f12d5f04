#pragma once

#include "tables/field.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tables {

// Keeps each distinct text once: a year of quotes repeats the same codes,
// names and dates on every trade date, so a record holds small ids instead.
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
    std::deque<std::string> m_texts;  // a deque keeps the keys' storage in place as it grows
    std::unordered_map<std::string_view, std::uint32_t> m_ids;
    std::uint32_t m_lastId = emptyId;
};

// The values of one field for every record of a table, stored column-wise so
// a million records stay compact. Text columns hold pool ids (the empty text
// being an empty field); the other kinds hold doubles and a null mark.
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

    bool isNull(std::size_t row) const { return m_isText ? m_textIds[row] == StringPool::emptyId : m_nulls[row]; }
    std::string_view text(std::size_t row) const { return m_pool.text(m_textIds[row]); }
    std::uint32_t textId(std::size_t row) const { return m_textIds[row]; }
    // The first row from row on that holds the text of this id; size() when none.
    std::size_t findTextId(std::uint32_t id, std::size_t row) const
    {
        return static_cast<std::size_t>(std::find(m_textIds.begin() + static_cast<std::ptrdiff_t>(row), m_textIds.end(), id) -
                                        m_textIds.begin());
    }
    double number(std::size_t row) const { return m_numbers[row]; }
    const StringPool& pool() const { return m_pool; }

private:
    std::uint32_t idOf(const Value& value);

    bool m_isText;
    StringPool m_pool;
    std::vector<std::uint32_t> m_textIds;
    std::vector<double> m_numbers;
    std::vector<bool> m_nulls;
};

}  // namespace tables
