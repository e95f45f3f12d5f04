/*
 * StringPool gives each distinct text a dense id. It copies the text with trailing NULs into a
 * deque and records a view of it by id. A power-of-two open-addressing table, probed linearly,
 * holds the id; each slot packs the hash's upper 32 bits with id + 1. Before hashing, intern tries
 * the id that followed the previous one, and internUnguessed scans a pool of up to eight texts;
 * both update that guess. Id 0 is the empty text, registered by clear. Column sends each operation
 * either to pool ids or to NumberValues, depending on its kind.
 */
#include "tables/column.h"

namespace tables {
namespace {

std::uint64_t mix(std::uint64_t value)
{
    value *= 0x9E3779B97F4A7C15;
    // The xor brings high bits down into the low bits that pick a slot.
    return value ^ (value >> 32);
}

// Codes, names and dates are a few bytes long, where a loop beats a call.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

std::uint64_t slotValue(std::uint64_t hash, std::uint32_t id)
{
    // Id 5 is stored as 6 in the low half, so 0 can mark a free slot even for id 0. The upper
    // half, which the probe's mask leaves unused, lets a probe reject most other texts without
    // comparing them.
    return (hash & ~std::uint64_t(0xFFFFFFFF)) | (id + 1);
}

}  // namespace

// Eight bytes at a time, one multiply each.
std::uint64_t StringPool::hashOf(std::string_view text)
{
    // Seeding with the length keeps "a" and "a\0" apart: wordOf yields the same word for both.
    std::uint64_t hash = text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8)
        hash = mix(hash ^ wordOf(text.data() + at, 8));
    // An 11-byte text hashes one full word, then its last 3 bytes. A 16-byte text ends with an
    // empty word that is still mixed in.
    return mix(hash ^ wordOf(text.data() + at, text.size() - at));
}

StringPool::StringPool()
{
    clear();
}

std::size_t StringPool::slotOf(std::string_view text, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    // The table is kept at most half full, so a free slot always ends the probe.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t value = m_slots[slot];
        if (value == 0 || ((value ^ hash) >> 32 == 0 && sameText(m_texts[std::uint32_t(value) - 1], text)))
            return slot;
    }
}

std::uint32_t StringPool::intern(std::string_view text)
{
    // A new id starts out followed by itself, so a text that repeats is guessed at once.
    const std::uint32_t guess = m_followedBy[m_lastId];
    if (sameText(m_texts[guess], text))
        return m_lastId = guess;
    return internUnguessed(text);
}

std::uint32_t StringPool::internUnguessed(std::string_view text)
{
    // A field of a handful of texts (the change's mark) follows no order:
    // looking through them costs less than a hash.
    constexpr std::size_t handful = 8;
    // Below nine texts they are compared directly, with no hash.
    if (m_texts.size() <= handful) {
        for (std::uint32_t id = 0; id < m_texts.size(); ++id) {
            if (sameText(m_texts[id], text))
                return m_lastId = m_followedBy[m_lastId] = id;
        }
    }
    const std::uint64_t hash = hashOf(text);
    std::uint64_t& slot = m_slots[slotOf(text, hash)];
    std::uint32_t id = 0;
    if (slot != 0) {
        id = std::uint32_t(slot) - 1;
    } else {
        id = static_cast<std::uint32_t>(m_texts.size());
        // The NULs let internPadded read a short text as one word.
        const std::string& stored = m_storage.emplace_back(std::string(text).append(padding, '\0'));
        m_texts.push_back(std::string_view(stored).substr(0, text.size()));
        m_followedBy.push_back(id);
        slot = slotValue(hash, id);
        // With 16 slots, the ninth text, counting the empty one, doubles the table to 32. The slot
        // is written before grow because grow reassigns m_slots and the reference would dangle.
        if (m_texts.size() * 2 > m_slots.size())
            grow();
    }
    // This records the link from the previous text to this one for the next guess.
    m_followedBy[m_lastId] = id;
    return m_lastId = id;
}

std::optional<std::uint32_t> StringPool::find(std::string_view text) const
{
    // find is const: it neither adds a text nor changes the guess.
    if (const std::uint64_t slot = m_slots[slotOf(text, hashOf(text))]; slot != 0)
        return std::uint32_t(slot) - 1;
    return std::nullopt;
}

void StringPool::grow()
{
    m_slots.assign(m_slots.size() * 2, 0);
    for (std::uint32_t id = 0; id < m_texts.size(); ++id) {
        // Only the hash's upper half is stored, so grow recomputes each hash from the text.
        const std::uint64_t hash = hashOf(m_texts[id]);
        m_slots[slotOf(m_texts[id], hash)] = slotValue(hash, id);
    }
}

void StringPool::clear()
{
    m_storage.clear();
    m_texts.assign(1, std::string_view());  // emptyId
    m_followedBy.assign(1, emptyId);
    m_slots.assign(16, 0);
    // The empty text is placed in the table, so find("") and intern("") both return emptyId.
    m_slots[slotOf({}, hashOf({}))] = slotValue(hashOf({}), emptyId);
    m_lastId = emptyId;
}

void Column::reserve(std::size_t count)
{
    if (m_isText)
        m_textIds.reserve(count);
    else
        m_numbers.reserve(count);
}

void Column::clear()
{
    m_pool.clear();
    // Assigning an empty vector also gives up its memory, which clear would keep.
    m_textIds = {};
    m_numbers.clear();
}

std::uint32_t Column::idOf(const Value& value)
{
    const auto* text = std::get_if<std::string>(&value);
    // A number or an empty value in a text column stores the empty text.
    return text ? m_pool.intern(*text) : StringPool::emptyId;
}

namespace {

std::optional<double> numberOf(const Value& value)
{
    const auto* number = std::get_if<double>(&value);
    return number ? std::optional(*number) : std::nullopt;
}

}  // namespace

void Column::insert(std::size_t row, const Value& value)
{
    if (m_isText)
        insertAt(m_textIds, row, idOf(value));
    else
        m_numbers.insert(row, numberOf(value));
}

void Column::set(std::size_t row, const Value& value)
{
    if (m_isText)
        m_textIds[row] = idOf(value);
    else
        m_numbers.set(row, numberOf(value));
}

void Column::erase(std::size_t row)
{
    if (m_isText)
        eraseAt(m_textIds, row);
    else
        m_numbers.erase(row);
}

Value Column::value(std::size_t row) const
{
    // A row holding the empty text reads back as an empty Value, not as "".
    if (isNull(row))
        return {};
    if (m_isText)
        return std::string(text(row));
    return m_numbers.number(row);
}

void Column::resize(std::size_t count)
{
    if (m_isText)
        m_textIds.resize(count);
    else
        m_numbers.resize(count);
}

void Column::adoptTextIds(std::size_t first, std::size_t end, const StringPool& pool)
{
    // Each of the other pool's ids is mapped once: its id 3 for "2330" may become our id 7. Its id
    // 0 maps to our emptyId.
    std::vector<std::uint32_t> ours(pool.size());
    for (std::uint32_t id = 0; id < pool.size(); ++id)
        ours[id] = m_pool.intern(pool.text(id));
    for (std::size_t row = first; row < end; ++row)
        m_textIds[row] = ours[m_textIds[row]];
}

void Column::moveRows(std::size_t first, std::size_t end, std::size_t row)
{
    if (row == first)
        return;
    if (m_isText)
        moveDown(m_textIds, first, end, row);
    else
        m_numbers.moveRows(first, end, row);
}

}  // namespace tables
