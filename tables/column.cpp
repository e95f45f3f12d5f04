#include "tables/column.h"

namespace tables {
namespace {

// Appending is by far the common case, and far cheaper than an insert.
template <typename Values, typename T>
void insertAt(Values& values, std::size_t row, T value)
{
    if (row == values.size())
        values.push_back(value);
    else
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(row), value);
}

}  // namespace

StringPool::StringPool()
{
    clear();
}

std::uint32_t StringPool::intern(std::string_view text)
{
    // Records come date by date, so the last text often comes again at once.
    if (m_texts[m_lastId] == text)
        return m_lastId;
    if (const auto found = m_ids.find(text); found != m_ids.end())
        return m_lastId = found->second;
    m_lastId = static_cast<std::uint32_t>(m_texts.size());
    m_ids.emplace(m_texts.emplace_back(text), m_lastId);
    return m_lastId;
}

std::optional<std::uint32_t> StringPool::find(std::string_view text) const
{
    if (const auto found = m_ids.find(text); found != m_ids.end())
        return found->second;
    return std::nullopt;
}

void StringPool::clear()
{
    m_ids.clear();
    m_texts.assign(1, std::string());  // emptyId
    m_ids.emplace(m_texts.front(), emptyId);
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
    m_textIds = {};
    m_numbers = {};
}

std::uint32_t Column::idOf(const Value& value)
{
    const auto* text = std::get_if<std::string>(&value);
    return text ? m_pool.intern(*text) : StringPool::emptyId;
}

double Column::numberOf(const Value& value) const
{
    const auto* number = std::get_if<double>(&value);
    return number ? *number : std::bit_cast<double>(nullBits);
}

void Column::insert(std::size_t row, const Value& value)
{
    if (m_isText)
        insertAt(m_textIds, row, idOf(value));
    else
        insertAt(m_numbers, row, numberOf(value));
}

void Column::set(std::size_t row, const Value& value)
{
    if (m_isText)
        m_textIds[row] = idOf(value);
    else
        m_numbers[row] = numberOf(value);
}

void Column::erase(std::size_t row)
{
    if (m_isText)
        m_textIds.erase(m_textIds.begin() + static_cast<std::ptrdiff_t>(row));
    else
        m_numbers.erase(m_numbers.begin() + static_cast<std::ptrdiff_t>(row));
}

Value Column::value(std::size_t row) const
{
    if (isNull(row))
        return {};
    if (m_isText)
        return std::string(text(row));
    return m_numbers[row];
}

void Column::resize(std::size_t count)
{
    if (m_isText)
        m_textIds.resize(count);
    else
        m_numbers.resize(count);
}

void Column::setNull(std::size_t row)
{
    if (m_isText)
        m_textIds[row] = StringPool::emptyId;
    else
        m_numbers[row] = std::bit_cast<double>(nullBits);
}

void Column::adoptTextIds(std::size_t first, std::size_t end, const StringPool& pool)
{
    std::vector<std::uint32_t> ours(pool.size());
    for (std::uint32_t id = 0; id < pool.size(); ++id)
        ours[id] = m_pool.intern(pool.text(id));
    for (std::size_t row = first; row < end; ++row)
        m_textIds[row] = ours[m_textIds[row]];
}

}  // namespace tables
