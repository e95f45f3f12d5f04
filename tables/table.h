#pragma once

#include "tables/column.h"
#include "tables/field.h"
#include "tables/regional_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

// Hears of the table's changes; a paused table tells nothing until its last
// pause ends and then sends one reset.
class TableListener {
public:
    virtual void tableReset() = 0;
    virtual void recordInserted(int row) = 0;
    virtual void recordChanged(int row) = 0;
    virtual void recordRemoved(int row) = 0;

protected:
    ~TableListener() = default;
};

// An in-memory table of typed fields. Records keep the order in which they
// were put in; the calculated field RecId, always field 0, numbers them in
// the order they were posted since the table was last opened.
class Table {
public:
    enum class State { Closed, Browse, Append, Insert, Edit };
    enum class LocateMode { Exact, Prefix };
    static constexpr int recIdField = 0;

    // The fields follow RecId, which the table creates itself.
    Table(std::string name, std::vector<Field> fields, const RegionalSettings& settings);

    const std::string& name() const { return m_name; }
    const RegionalSettings& settings() const { return m_settings; }

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const Field& field(int index) const { return m_fields[index]; }
    // Letter case ignored; -1 when no field has that name.
    int findField(std::string_view name) const;
    void setDisplayFormat(int field, std::string format);

    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }
    void open();
    void close();
    void reserve(int records);
    // Takes the records of a table of the same fields, read apart (on
    // another thread, say), and leaves that one closed: all it costs this
    // table's thread is one reset.
    void takeRecords(Table& from);

    int recordCount() const { return static_cast<int>(m_columns[recIdField].size()); }
    // -1 when the table is empty or closed.
    int currentRecord() const { return m_current; }
    void setCurrentRecord(int row);

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending record, or drops it when nothing in it was set.
    void checkBrowseMode();

    // The current record's fields while it is appended, inserted or edited.
    void setText(int field, std::string_view text);  // by the field's conversion
    void setNumber(int field, double value);

    // Posted records.
    bool isNull(int row, int field) const { return m_columns[field].isNull(row); }
    std::string_view text(int row, int field) const { return m_columns[field].text(row); }
    double number(int row, int field) const { return m_columns[field].number(row); }
    // Nothing for an empty field, where number() gives 0.
    std::optional<double> optionalNumber(int row, int field) const
    {
        return isNull(row, field) ? std::nullopt : std::optional(number(row, field));
    }
    // The display and edit text: texts as stored, numbers and dates formatted.
    std::string fieldText(int row, int field) const;

    // keyFields: names separated by ";", values in the same order.
    bool locate(std::string_view keyFields, const std::vector<std::string>& values, LocateMode mode);
    // The rows whose text field holds exactly text, in table order; one
    // pass over small ids, for lookups over a million records.
    std::vector<int> findAll(int field, std::string_view text) const;
    // For each record, the place of its text among the field's distinct
    // texts in byte order: equal texts share a rank, so records can be
    // ordered and grouped by plain integers.
    std::vector<int> textRanks(int field) const;

    // The stored values of a field, for passes over every record that
    // look each distinct text up once.
    const Column& column(int field) const { return m_columns[field]; }

    // Grows with every record posted, deleted or read in, and when the
    // table is emptied: unchanged, the records are the same ones.
    std::uint64_t changeCount() const { return m_changeCount; }

    void addListener(TableListener* listener);
    void removeListener(TableListener* listener);
    void pauseNotifications();
    void resumeNotifications();

private:
    friend class RecordBatch;

    void requireOpen() const;
    // Appending, inserting or editing: a record is pending.
    bool isEditing() const { return m_state == State::Append || m_state == State::Insert || m_state == State::Edit; }
    void beginNewRecord(State state);
    void setValue(int field, Value value);
    struct LocateKey {
        int field;
        std::string_view value;
        std::optional<std::uint32_t> textId;
    };
    // Empty when no record can match.
    std::optional<std::vector<LocateKey>> locateKeys(std::string_view keyFields, const std::vector<std::string>& values,
                                                     LocateMode mode) const;
    bool matches(int row, const std::vector<LocateKey>& keys, LocateMode mode) const;
    template <typename Notify>
    void notify(Notify notification);

    std::string m_name;
    std::vector<Field> m_fields;
    RegionalSettings m_settings;
    std::vector<Column> m_columns;

    State m_state = State::Closed;
    int m_current = -1;
    int m_recIdCounter = 0;
    std::vector<Value> m_pending;  // the record being appended, inserted or edited
    bool m_pendingModified = false;

    std::uint64_t m_changeCount = 0;
    std::vector<TableListener*> m_listeners;
    int m_pauseDepth = 0;
};

// Pauses a table's notifications for one scope, resuming them however the
// scope ends.
class NotificationPause {
public:
    explicit NotificationPause(Table& table) : m_table(table) { m_table.pauseNotifications(); }
    ~NotificationPause() { m_table.resumeNotifications(); }
    NotificationPause(const NotificationPause&) = delete;
    NotificationPause& operator=(const NotificationPause&) = delete;

private:
    Table& m_table;
};

// A record being filled, until post(): dropped unposted, it is cancelled, so
// a half-filled record never reaches the table.
class PendingRecord {
public:
    // Appends a record to fill.
    explicit PendingRecord(Table& table) : m_table(table) { m_table.append(); }
    // Takes over the record the table is inserting or editing now.
    static PendingRecord current(Table& table) { return PendingRecord(table, Current{}); }
    ~PendingRecord()
    {
        if (!m_posted)
            m_table.cancel();
    }
    PendingRecord(const PendingRecord&) = delete;
    PendingRecord& operator=(const PendingRecord&) = delete;

    void post()
    {
        m_table.post();
        m_posted = true;
    }

private:
    struct Current {};
    PendingRecord(Table& table, Current) : m_table(table) {}

    Table& m_table;
    bool m_posted = false;
};

}  // namespace tables
