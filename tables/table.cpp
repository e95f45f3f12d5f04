/*
 * Holds a table of fields, RecId first, with one column per field and a current row. Edits go
 * through a pending record: append, insert or edit fill it, setValue changes it, post writes it
 * into the columns and cancel drops it. checkBrowseMode settles any pending record before rows
 * change in other ways. Listeners hear of each change unless notifications are paused, and the
 * outermost resume sends one reset. Searches compare pool ids of text columns where they can.
 */
#include "tables/table.h"

#include "tables/errors.h"

#include <algorithm>
#include <stdexcept>

namespace tables {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded; every other byte must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

bool keyMatches(std::string_view stored, std::string_view value, Table::LocateMode mode)
{
    // Partial mode matches a shorter non-empty value as a prefix: a stored 2330 matches 23, but
    // not 23301 and not an empty value.
    if (mode == Table::LocateMode::Exact || value.size() >= stored.size())
        return stored == value;
    return !value.empty() && stored.starts_with(value);
}

}  // namespace

template <typename Notify>
void Table::notify(Notify notification)
{
    // A paused table drops notifications rather than queuing them.
    if (m_pauseDepth > 0)
        return;
    for (TableListener* listener : m_listeners)
        notification(*listener);
}

Table::Table(std::string name, std::vector<Field> fields, const RegionalSettings& settings)
    : m_name(std::move(name)), m_settings(settings)
{
    // RecId goes in ahead of the given fields, so each field from the caller's list sits one index
    // later.
    m_fields.push_back({"RecId", FieldKind::Integer, 0, "RecId", "", true, 0});
    m_fields.insert(m_fields.end(), fields.begin(), fields.end());
    // One column per field, in the same order, so a field index is also a column index.
    for (const Field& field : m_fields)
        m_columns.emplace_back(field);
}

int Table::findField(std::string_view name) const
{
    const auto found = std::ranges::find_if(m_fields, [&](const Field& f) { return equalIgnoringCase(f.name, name); });
    return found == m_fields.end() ? -1 : static_cast<int>(found - m_fields.begin());
}

void Table::setDisplayFormat(int field, std::string format)
{
    m_fields[field].displayFormat = std::move(format);
}

void Table::open()
{
    // Opening an open table keeps its records; a fresh open numbers RecIds from 1 again.
    if (isOpen())
        return;
    m_state = State::Browse;
    m_current = -1;
    m_recIdCounter = 0;
    notify([](TableListener& listener) { listener.tableReset(); });
}

void Table::close()
{
    if (!isOpen())
        return;
    for (Column& column : m_columns)
        column.clear();
    ++m_changeCount;
    m_pending.clear();
    m_state = State::Closed;
    m_current = -1;
    notify([](TableListener& listener) { listener.tableReset(); });
}

void Table::reserve(int records)
{
    for (Column& column : m_columns)
        column.reserve(records);
}

void Table::takeRecords(Table& from)
{
    const auto sameField = [](const Field& a, const Field& b) { return a.name == b.name && a.kind == b.kind; };
    // Same count and, pair by pair, the same name and kind; the fields' other settings may differ.
    if (!std::ranges::equal(m_fields, from.m_fields, sameField))
        throw std::logic_error("records are taken from a table of the same fields");
    from.requireOpen();
    from.checkBrowseMode();
    NotificationPause pause(*this);
    close();
    // This table's freshly emptied columns go to from, whose close then marks it closed.
    std::swap(m_columns, from.m_columns);
    m_state = State::Browse;
    m_current = from.m_current;
    m_recIdCounter = from.m_recIdCounter;
    ++m_changeCount;
    from.close();
}

void Table::setCurrentRecord(int row)
{
    checkBrowseMode();
    // With 10 records, 15 gives 9 and -3 gives 0; an empty table keeps its current row.
    if (recordCount() > 0)
        m_current = std::clamp(row, 0, recordCount() - 1);
}

void Table::requireOpen() const
{
    if (!isOpen())
        throw closedDatasetError(m_name);
}

void Table::beginNewRecord(State state)
{
    requireOpen();
    checkBrowseMode();
    m_pending.assign(m_fields.size(), Value{});
    m_pending[recIdField] = static_cast<double>(m_recIdCounter + 1);
    m_pendingModified = false;
    m_state = state;
}

void Table::append()
{
    beginNewRecord(State::Append);
}

void Table::insert()
{
    beginNewRecord(State::Insert);
}

void Table::edit()
{
    requireOpen();
    if (m_state == State::Edit)
        return;
    checkBrowseMode();
    // Editing an empty table starts an append instead.
    if (recordCount() == 0) {
        append();
        return;
    }
    m_pending.clear();
    // The pending record copies the current row, so fields not set again are written back
    // unchanged at post.
    for (const Column& column : m_columns)
        m_pending.push_back(column.value(m_current));
    m_pendingModified = false;
    m_state = State::Edit;
}

void Table::post()
{
    if (m_state == State::Edit) {
        for (std::size_t field = 0; field < m_columns.size(); ++field)
            m_columns[field].set(m_current, m_pending[field]);
        ++m_changeCount;
        m_state = State::Browse;
        notify([row = m_current](TableListener& listener) { listener.recordChanged(row); });
        return;
    }
    if (m_state != State::Append && m_state != State::Insert)
        return;
    // Insert puts the record at the current row and moves the rest down: with current 3, the new
    // record becomes row 3 and the old one row 4; with no current row it goes first.
    const int row = m_state == State::Append ? recordCount() : std::max(m_current, 0);
    for (std::size_t field = 0; field < m_columns.size(); ++field)
        m_columns[field].insert(row, m_pending[field]);
    ++m_changeCount;
    // The counter moves only here, so a cancelled append gives no RecId away.
    m_recIdCounter = static_cast<int>(std::get<double>(m_pending[recIdField]));
    m_current = row;
    m_state = State::Browse;
    notify([row](TableListener& listener) { listener.recordInserted(row); });
}

void Table::cancel()
{
    if (isOpen())
        m_state = State::Browse;
}

void Table::checkBrowseMode()
{
    if (!isEditing())
        return;
    // An untouched pending record is dropped rather than written.
    if (m_pendingModified)
        post();
    else
        cancel();
}

void Table::deleteRecord()
{
    requireOpen();
    // Outside browsing, deleting discards the pending record instead of removing a row.
    if (m_state != State::Browse) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        return;
    const int row = m_current;
    for (Column& column : m_columns)
        column.erase(row);
    ++m_changeCount;
    // The next row becomes current, or the new last when the last was removed; removing the only
    // record leaves -1.
    m_current = std::min(row, recordCount() - 1);
    notify([row](TableListener& listener) { listener.recordRemoved(row); });
}

void Table::setValue(int field, Value value)
{
    if (!isEditing())
        throw notEditingError(m_name);
    if (m_fields[field].calculated)
        return;
    m_pending[field] = std::move(value);
    m_pendingModified = true;
}

void Table::setText(int field, std::string_view text)
{
    setValue(field, fieldValueFromText(m_fields[field], text, m_settings));
}

void Table::setNumber(int field, double value)
{
    setValue(field, value);
}

std::string Table::fieldText(int row, int field) const
{
    // An empty field shows as empty text, not as 0.
    if (isNull(row, field))
        return {};
    if (m_columns[field].isText())
        return std::string(text(row, field));
    return numberFieldText(m_fields[field], number(row, field), m_settings);
}

std::optional<std::vector<Table::LocateKey>> Table::locateKeys(std::string_view keyFields,
                                                              const std::vector<std::string>& values,
                                                              LocateMode mode) const
{
    std::vector<LocateKey> keys;
    // Splits on ';': for Code;Date, Code spans 0 to 4, then Date spans 5 to 9, and start becomes
    // 10, which ends the loop. Since the loop also runs when start equals the size, an empty list
    // or a trailing ';' yields an empty name.
    for (std::size_t start = 0; start <= keyFields.size();) {
        const std::size_t end = std::min(keyFields.find(';', start), keyFields.size());
        const std::string_view name = keyFields.substr(start, end - start);
        const int field = findField(name);
        if (field < 0)
            throw fieldNotFoundError(m_name, name);
        keys.push_back({field, {}, std::nullopt});
        start = end + 1;
    }
    // Checked after the names resolve, so an unknown name throws before a count mismatch does.
    if (keys.size() != values.size())
        throw std::invalid_argument("locate takes one value per key field");
    for (std::size_t key = 0; key < keys.size(); ++key) {
        keys[key].value = values[key];
        // An exact text key compares pool ids: a text the column never held
        // has none, and then no record can match.
        if (mode == LocateMode::Exact && m_columns[keys[key].field].isText()) {
            keys[key].textId = m_columns[keys[key].field].pool().find(values[key]);
            if (!keys[key].textId)
                return std::nullopt;
        }
    }
    return keys;
}

bool Table::matches(int row, const std::vector<LocateKey>& keys, LocateMode mode) const
{
    for (const LocateKey& key : keys) {
        const Column& column = m_columns[key.field];
        bool match = false;
        // Exact text keys compare ids and other text keys the stored text; number keys compare the
        // field's display text, so the value must be written as fieldText shows it under the
        // regional settings.
        if (key.textId)
            match = column.textId(row) == *key.textId;
        else if (column.isText())
            match = keyMatches(column.text(row), key.value, mode);
        else
            match = keyMatches(fieldText(row, key.field), key.value, mode);
        if (!match)
            return false;
    }
    return true;
}

bool Table::locate(std::string_view keyFields, const std::vector<std::string>& values, LocateMode mode)
{
    // A closed table finds nothing without throwing; unknown key names still throw below.
    if (!isOpen())
        return false;
    checkBrowseMode();
    const auto keys = locateKeys(keyFields, values, mode);
    if (!keys)
        return false;
    // Rows whose first key cannot match are skipped by a quick search of
    // its ids where it has them: a stock list has a thousand codes or more.
    const LocateKey& first = keys->front();
    // With an id for the first key, this jumps to the next row holding it; the loop ends once that
    // search gives a row at or past recordCount.
    const auto candidate = [&](int from) {
        return first.textId ? static_cast<int>(m_columns[first.field].findTextId(*first.textId, from)) : from;
    };
    for (int row = candidate(0); row < recordCount(); row = candidate(row + 1)) {
        if (matches(row, *keys, mode)) {
            m_current = row;
            return true;
        }
    }
    return false;
}

std::vector<int> Table::findAll(int field, std::string_view text) const
{
    std::vector<int> rows;
    const Column& column = m_columns[field];
    // A text the pool does not hold is in no row, so no scan is made.
    if (const auto id = column.pool().find(text)) {
        for (auto row = column.findTextId(*id, 0); row < column.size(); row = column.findTextId(*id, row + 1))
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

std::vector<int> Table::textRanks(int field) const
{
    const Column& column = m_columns[field];
    // Rank each distinct text once, then look the ranks up per record.
    std::vector<bool> used(column.pool().size());
    // Only ids that some record uses are ranked, so ranks run from 0 without gaps.
    for (int row = 0; row < recordCount(); ++row)
        used[column.textId(row)] = true;
    std::vector<std::uint32_t> distinct;
    for (std::uint32_t id = 0; id < used.size(); ++id) {
        if (used[id])
            distinct.push_back(id);
    }
    // Rows b, a, b with ids 0, 1, 0 sort to ids 1, 0, so the rows get ranks 1, 0, 1.
    std::ranges::sort(distinct, {}, [&](std::uint32_t id) { return column.pool().text(id); });
    std::vector<int> rankOfId(used.size());
    for (std::size_t rank = 0; rank < distinct.size(); ++rank)
        rankOfId[distinct[rank]] = static_cast<int>(rank);
    std::vector<int> ranks(static_cast<std::size_t>(recordCount()));
    for (int row = 0; row < recordCount(); ++row)
        ranks[row] = rankOfId[column.textId(row)];
    return ranks;
}

void Table::addListener(TableListener* listener)
{
    // Duplicates are not checked: a listener added twice is told twice, and removeListener erases
    // every copy.
    m_listeners.push_back(listener);
}

void Table::removeListener(TableListener* listener)
{
    std::erase(m_listeners, listener);
}

void Table::pauseNotifications()
{
    ++m_pauseDepth;
}

void Table::resumeNotifications()
{
    // Pauses nest: only the resume that ends the outermost pause sends one tableReset, standing
    // for all that was dropped; a resume with no pause does nothing.
    if (m_pauseDepth > 0 && --m_pauseDepth == 0)
        notify([](TableListener& listener) { listener.tableReset(); });
}

}  // namespace tables
