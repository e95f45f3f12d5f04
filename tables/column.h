#pragma once

#include "tables/column_vector.h"
#include "tables/field.h"
#include "tables/number_values.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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
    // Records come date by date with the codes in the same order each day,
    // so the text that followed the last one before mostly follows it
    // again, and the same date follows itself: that guess is tried first.
    std::uint32_t intern(std::string_view text);
    // Bytes past a text's end that internPadded reads.
    static constexpr std::size_t padding = 8;
    // The same for a text followed by padding bytes that are ours to read, as a value in a file's block is: the guess is tried inline, and
    // a code, a name or a date of up to eight bytes is compared to it as
    // one word.
    std::uint32_t internPadded(std::string_view text)
    {
        const std::string_view guess = m_texts[m_followedBy[m_lastId]];
        if (guess.size() == text.size() && text.size() - 1 < padding) {
            std::uint64_t ours = 0;
            std::uint64_t given = 0;
            std::memcpy(&ours, guess.data(), sizeof ours);
            std::memcpy(&given, text.data(), sizeof given);
            if (((ours ^ given) & (~std::uint64_t{0} >> (64 - 8 * text.size()))) == 0)
                return m_lastId = m_followedBy[m_lastId];
        }
        return internUnguessed(text);
    }
    std::optional<std::uint32_t> find(std::string_view text) const;
    std::string_view text(std::uint32_t id) const { return m_texts[id]; }
    std::size_t size() const { return m_texts.size(); }
    void clear();

    static constexpr std::uint32_t emptyId = 0;

private:
    // Up to eight bytes as one word, the first byte lowest, without reading
    // past them: a name or a code is hashed a word at a time.
    static std::uint64_t wordOf(const char* bytes, std::size_t count)
    {
        std::uint64_t word = 0;
        if (count >= 8) {
            std::memcpy(&word, bytes, 8);
        } else if (count >= 4) {
            std::uint32_t low = 0;
            std::uint32_t high = 0;
            std::memcpy(&low, bytes, 4);
            std::memcpy(&high, bytes + count - 4, 4);
            word = low | std::uint64_t{high} << (8 * (count - 4));
        } else if (count > 0) {
            const auto byte = [&](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * at); };
            word = byte(0) | byte(count / 2) | byte(count - 1);
        }
        return word;
    }
    static std::uint64_t hashOf(std::string_view text);
    std::uint32_t internUnguessed(std::string_view text);
    // The slot that holds text's id, or the free one where it would go.
    std::size_t slotOf(std::string_view text, std::uint64_t hash) const;
    void grow();

    std::deque<std::string> m_storage;      // each text and padding NULs; a deque keeps them in place as it grows
    std::vector<std::string_view> m_texts;  // by id
    std::vector<std::uint64_t> m_slots;     // the hash's upper half and id + 1; 0 is free
    std::vector<std::uint32_t> m_followedBy;  // by id: the id interned after it last time
    std::uint32_t m_lastId = emptyId;
};

// The values of one field for every record of a table, stored column-wise so
// a million records stay compact. Text columns hold pool ids (the empty text
// being an empty field); the other kinds hold numbers.
class Column {
public:
    explicit Column(const Field& field) : m_isText(field.kind == FieldKind::Text), m_numbers(field.decimals) {}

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
    void setNumber(std::size_t row, double number) { m_numbers.set(row, number); }
    // As NumberValues::trySet: rows apart from threads apart.
    bool trySetNumber(std::size_t row, double number) { return m_numbers.trySet(row, number); }
    bool trySetNumber(std::size_t row, PlainDecimal number) { return m_numbers.trySet(row, number); }
    void setNull(std::size_t row)
    {
        if (m_isText)
            m_textIds[row] = StringPool::emptyId;
        else
            m_numbers.setNull(row);
    }
    void setTextId(std::size_t row, std::uint32_t id) { m_textIds[row] = id; }
    // Rows first to end hold ids of pool; they take this column's ids for the same texts.
    void adoptTextIds(std::size_t first, std::size_t end, const StringPool& pool);
    // Moves rows first to end down to start at row (row <= first).
    void moveRows(std::size_t first, std::size_t end, std::size_t row);

    bool isNull(std::size_t row) const
    {
        return m_isText ? m_textIds[row] == StringPool::emptyId : m_numbers.isNull(row);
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
    double number(std::size_t row) const { return m_numbers.number(row); }
    const StringPool& pool() const { return m_pool; }

private:
    std::uint32_t idOf(const Value& value);

    bool m_isText;
    StringPool m_pool;
    ColumnVector<std::uint32_t> m_textIds;
    NumberValues m_numbers;
};

}  // namespace tables
