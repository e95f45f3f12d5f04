/*
 * Turns a table into grid rows with nested groups, records sorted within each group, footer
 * summaries and one pending new row. rebuild fills m_order with every table row number, and
 * buildGroups sorts each range by the next group field, cuts it into runs of equal values and
 * recurses, sorting only the innermost ranges by the sort column. layOutRows then numbers the
 * group rows that show, and placeOf maps a grid row back through m_visible. Collapsed groups are
 * remembered by value path across rebuilds. Table notifications trigger a full rebuild, except
 * during postEdit, which patches the sums and the row itself.
 */
#include "grid/grid_model.h"

#include "bridge/text.h"

#include "tables/cp950.h"
#include "tables/trade_dates.h"
#include "tables/errors.h"
#include "tables/number_text.h"

#include <QColor>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace grid {
namespace {

// Texts that read as trade dates stand in the order of those dates
// ("2008/1/9" before "2008/1/10") and texts of one date share a place
// ("2023/01/30" with "2023/1/30"), before the others in byte order.
std::vector<int> dateOrderedRanks(const tables::Table& table, int field, std::vector<int> ranks)
{
    // Every row carries its text's rank; the largest rank plus one counts the distinct texts, and
    // texts is indexed by rank.
    const int distinct = ranks.empty() ? 0 : *std::ranges::max_element(ranks) + 1;
    std::vector<std::string_view> texts(static_cast<std::size_t>(distinct));
    // Walking backwards leaves each rank with the text of its lowest row.
    for (int row = static_cast<int>(ranks.size()) - 1; row >= 0; --row)
        texts[ranks[row]] = table.text(row, field);
    struct Place {
        std::optional<std::chrono::sys_days> date;
        int rank;
        // Dated texts come first, in date order; undated ones follow in their byte rank. A dated
        // key leaves rank at 0, so "2023/01/30" and "2023/1/30" get equal keys.
        auto key() const { return std::tuple(!date, date.value_or(std::chrono::sys_days()), date ? 0 : rank); }
    };
    std::vector<Place> places;
    for (int rank = 0; rank < distinct; ++rank)
        places.push_back({tables::readTradeDate(texts[rank], table.settings()), rank});
    // Ties on the key are broken by rank so the result does not depend on the sort's handling of
    // equals.
    std::ranges::sort(places, {}, [](const Place& place) { return std::tuple(place.key(), place.rank); });
    std::vector<int> orderOf(static_cast<std::size_t>(distinct));
    // The order number rises only when the key changes. With ranks 0 "2008/1/10", 1 "2008/1/9" and
    // 2 "x", the sorted places are 1, 0, 2, giving orderOf 1, 0, 2.
    for (int order = -1, place = 0; place < distinct; ++place) {
        if (place == 0 || places[place].key() != places[place - 1].key())
            ++order;
        orderOf[places[place].rank] = order;
    }
    for (int& rank : ranks)
        rank = orderOf[rank];
    return ranks;
}

}  // namespace

// Orders table rows by one field: texts by their bytes (or as dates), numbers
// by value, empty fields first.
class RecordKey {
public:
    RecordKey(const tables::Table& table, int field, bool textsAsDates = false) : m_table(table), m_field(field)
    {
        // Number fields keep m_ranks empty, which less takes as the cue to compare values.
        if (table.field(field).kind != tables::FieldKind::Text)
            return;
        m_ranks = table.textRanks(field);
        if (textsAsDates)
            m_ranks = dateOrderedRanks(table, field, std::move(m_ranks));
    }

    bool less(int a, int b) const
    {
        if (!m_ranks.empty())
            return m_ranks[a] < m_ranks[b];
        // A null field sorts before any number, and two nulls are equal.
        const bool nullA = m_table.isNull(a, m_field);
        const bool nullB = m_table.isNull(b, m_field);
        if (nullA || nullB)
            return nullA && !nullB;
        return m_table.number(a, m_field) < m_table.number(b, m_field);
    }
    // Equality comes from less in both directions, so grouping runs agree with the sort that
    // formed them.
    bool equal(int a, int b) const { return !less(a, b) && !less(b, a); }

private:
    const tables::Table& m_table;
    int m_field;
    std::vector<int> m_ranks;
};

namespace {

// The number editor's text: an emptied entry is 0, and a text that is no
// plain number is refused as the field's own conversion refuses it.
double editorNumber(const QString& text, const tables::Field& field)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber)
        throw tables::invalidFloatForFieldError(bridge::coreText(text), field.label);
    return number;
}

}  // namespace

GridModel::GridModel(tables::Table& table, std::vector<GridColumn> columns, std::vector<int> groupFields,
                     QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)), m_groupFields(std::move(groupFields)),
      m_sums(m_columns.size())
{
    // Registered as the table's listener so inserts, removals and changes rebuild the rows; the
    // destructor unregisters.
    m_table.addListener(this);
    rebuild();
}

GridModel::~GridModel()
{
    m_table.removeListener(this);
}

QString GridModel::fieldCaption(int field) const
{
    return bridge::screenText(m_table.field(field).label);
}

QString GridModel::caption(int column) const
{
    return fieldCaption(m_columns[column].field);
}

void GridModel::setGroupFields(std::vector<int> fields)
{
    beginResetModel();
    m_groupFields = std::move(fields);
    // Collapsed paths belong to the old grouping's values, so they are dropped rather than matched
    // against new groups.
    m_collapsed.clear();
    rebuild();
    endResetModel();
}

void GridModel::setDateTextFields(std::set<int> fields)
{
    beginResetModel();
    m_dateTextFields = std::move(fields);
    rebuild();
    endResetModel();
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    rebuild();
    endResetModel();
}

// --- building the rows

void GridModel::rebuild()
{
    // A rebuild forgets any row reserved for an unposted record.
    m_newRecordRow = -1;
    m_order.resize(static_cast<std::size_t>(m_table.recordCount()));
    std::iota(m_order.begin(), m_order.end(), 0);
    m_groups.clear();
    m_topGroups.clear();
    // The sort key lives only while the groups are built, since its ranks go stale once the table
    // changes.
    if (m_sortColumn >= 0)
        m_sortKey = std::make_unique<RecordKey>(m_table, m_columns[m_sortColumn].field);
    buildGroups(0, 0, static_cast<int>(m_order.size()), -1);
    m_sortKey.reset();
    layOutRows();
    sumFooter();
}

void GridModel::buildGroups(std::size_t level, int begin, int end, int parent)
{
    if (level == m_groupFields.size()) {
        sortRecords(begin, end);
        return;
    }
    const int field = m_groupFields[level];
    const RecordKey key(m_table, field, m_dateTextFields.contains(field));
    // The stable sort keeps table order among records with equal group values.
    std::stable_sort(m_order.begin() + begin, m_order.begin() + end, [&](int a, int b) { return key.less(a, b); });
    for (int first = begin; first < end;) {
        int last = first + 1;
        // Each run of equal keys becomes one group; its caption is the text of the run's first
        // record, so one group of date texts shows one of its spellings.
        while (last < end && key.equal(m_order[first], m_order[last]))
            ++last;
        const int group = static_cast<int>(m_groups.size());
        m_groups.push_back({parent, static_cast<int>(level), first, last, m_table.fieldText(m_order[first], field), {}});
        (parent < 0 ? m_topGroups : m_groups[parent].children).push_back(group);
        // A group stays closed after a rebuild when its path from the outermost value down is
        // still in m_collapsed.
        m_groups[group].expanded = !m_collapsed.contains(groupPath(group));
        buildGroups(level + 1, first, last, group);
        first = last;
    }
}

void GridModel::sortRecords(int begin, int end)
{
    if (!m_sortKey)
        return;
    const auto first = m_order.begin() + begin;
    const auto last = m_order.begin() + end;
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(first, last, [&](int a, int b) { return m_sortKey->less(a, b); });
    else
        std::stable_sort(first, last, [&](int a, int b) { return m_sortKey->less(b, a); });
}

void GridModel::layOutRows()
{
    m_visible.clear();
    int row = 0;
    for (const int group : m_topGroups)
        addVisibleGroup(group, row);
    // Without grouping there are no groups and every record is a row.
    m_rowCount = m_groupFields.empty() ? static_cast<int>(m_order.size()) : row;
}

void GridModel::addVisibleGroup(int group, int& row)
{
    // Each visible group takes one row, and an expanded innermost group reserves one row per
    // record. Two expanded groups A with 3 records and B with 2 give A at row 0, B at row 4 and a
    // count of 7.
    m_visible.push_back({group, row++});
    const Group& g = m_groups[group];
    if (!g.expanded)
        return;
    if (g.children.empty())
        row += g.endRecord - g.firstRecord;
    for (const int child : g.children)
        addVisibleGroup(child, row);
}

std::string GridModel::groupPath(int group) const
{
    std::string path;
    for (int g = group; g >= 0; g = m_groups[g].parent)
        path = m_groups[g].valueText + '\x1f' + path;
    return path;
}

std::string GridModel::groupRowText(int group) const
{
    const Group& g = m_groups[group];
    return m_table.field(m_groupFields[g.level]).label + " : " + g.valueText + " ";
}

void GridModel::sumFooter()
{
    for (std::size_t column = 0; column < m_columns.size(); ++column) {
        // Columns without a sum keep 0; Count columns read the record count when the footer is
        // drawn.
        m_sums[column] = 0;
        if (m_columns[column].footer != GridColumn::Footer::Sum)
            continue;
        const int field = m_columns[column].field;
        for (int row = 0; row < m_table.recordCount(); ++row) {
            if (!m_table.isNull(row, field))
                m_sums[column] += m_table.number(row, field);
        }
    }
    emit footerChanged();
}

// --- finding rows

GridModel::RowPlace GridModel::placeOf(int row) const
{
    // Rows past the new record shift back one, so they map as though it were absent.
    if (m_newRecordRow >= 0 && row > m_newRecordRow)
        --row;
    if (m_groupFields.empty())
        return {-1, row};
    // The last group row at or before the row owns it. In the A and B example, row 6 falls under B
    // at row 4, giving the second of B's records.
    const auto next = std::upper_bound(m_visible.begin(), m_visible.end(), row,
                                       [](int r, const VisibleGroup& v) { return r < v.row; });
    const VisibleGroup& visible = *(next - 1);
    if (visible.row == row)
        return {visible.group, -1};
    return {visible.group, m_groups[visible.group].firstRecord + (row - visible.row - 1)};
}

bool GridModel::isGroupRow(int row) const
{
    // The new record's row is never a group row, though placeOf alone would map it to one.
    return row != m_newRecordRow && placeOf(row).orderIndex < 0;
}

int GridModel::groupLevel(int row) const
{
    const RowPlace place = placeOf(row);
    return place.group < 0 ? 0 : m_groups[place.group].level;
}

bool GridModel::isExpanded(int row) const
{
    return isGroupRow(row) && m_groups[placeOf(row).group].expanded;
}

void GridModel::setExpanded(int row, bool expanded)
{
    if (!isGroupRow(row) || isExpanded(row) == expanded)
        return;
    const int group = placeOf(row).group;
    beginResetModel();
    m_groups[group].expanded = expanded;
    // The collapsed state is stored by path so the next rebuild restores it.
    if (expanded)
        m_collapsed.erase(groupPath(group));
    else
        m_collapsed.insert(groupPath(group));
    layOutRows();
    endResetModel();
}

int GridModel::recordAt(int row) const
{
    // While a new record is shown, the row count includes its extra row.
    if (row == m_newRecordRow || row < 0 || row >= m_rowCount + (m_newRecordRow >= 0))
        return -1;
    const RowPlace place = placeOf(row);
    return place.orderIndex < 0 ? -1 : m_order[place.orderIndex];
}

int GridModel::rowOfRecord(int record) const
{
    const auto found = std::find(m_order.begin(), m_order.end(), record);
    if (found == m_order.end())
        return -1;
    const int orderIndex = static_cast<int>(found - m_order.begin());
    if (m_groupFields.empty())
        return orderIndex;
    // Only expanded innermost groups show records; a group under a collapsed parent is missing
    // from m_visible, so its records give -1.
    for (const VisibleGroup& visible : m_visible) {
        const Group& g = m_groups[visible.group];
        if (g.children.empty() && g.expanded && orderIndex >= g.firstRecord && orderIndex < g.endRecord)
            return visible.row + 1 + (orderIndex - g.firstRecord);
    }
    return -1;
}

// --- the new record

void GridModel::insertRecordAt(int row)
{
    // One new record at a time, and only on an open table.
    if (!m_table.isOpen() || m_newRecordRow >= 0)
        return;
    const int before = recordAt(row);
    // The row's record becomes current before insert; a group row or a row past the end leaves the
    // current record alone.
    if (before >= 0)
        m_table.setCurrentRecord(before);
    m_table.insert();
    // Rows beyond the end place the new record after the last row.
    const int at = std::clamp(row, 0, m_rowCount);
    beginInsertRows({}, at, at);
    m_newRecordRow = at;
    endInsertRows();
}

void GridModel::dropUnchangedNewRecord()
{
    // The view closes the row's editor while the row goes, which leaves the grid again.
    if (m_newRecordRow < 0 || m_droppingNewRecord)
        return;
    // The flag stops the reentry the view causes when it closes the editor during the removal.
    m_droppingNewRecord = true;
    m_table.cancel();
    beginRemoveRows({}, m_newRecordRow, m_newRecordRow);
    m_newRecordRow = -1;
    endRemoveRows();
    m_droppingNewRecord = false;
}

// --- the table's notifications

void GridModel::tableReset()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

void GridModel::recordInserted(int)
{
    tableReset();
}

void GridModel::recordRemoved(int)
{
    tableReset();
}

void GridModel::recordChanged(int)
{
    // postEdit posts the change itself and then updates the sums and the row, so the full rebuild
    // is skipped.
    if (m_postingEdit)
        return;
    tableReset();
}

// --- the model

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount + (m_newRecordRow >= 0 ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const GridColumn& column = m_columns[index.column()];
    if (isGroupRow(row)) {
        // A group row shows its caption in the first column only.
        if (role == Qt::DisplayRole && index.column() == 0)
            return bridge::screenText(groupRowText(placeOf(row).group));
        return {};
    }
    const int record = recordAt(row);
    const bool isNumber = m_table.field(column.field).kind != tables::FieldKind::Text;
    switch (role) {
    case Qt::DisplayRole:
        return record < 0 ? QString() : bridge::screenText(m_table.fieldText(record, column.field));
    case Qt::EditRole:
        if (record < 0 || m_table.isNull(record, column.field))
            return QString();
        // A number editor receives a double and no text formatting.
        if (column.numberEditor)
            return m_table.number(record, column.field);
        return bridge::screenText(m_table.fieldText(record, column.field));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (isNumber ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || isGroupRow(index.row()))
        return false;
    const bool isNew = index.row() == m_newRecordRow;
    const int record = recordAt(index.row());
    // An existing record is made current and put in edit; the new record is already pending from
    // insertRecordAt.
    if (!isNew) {
        m_table.setCurrentRecord(record);
        m_table.edit();
    }
    tables::PendingRecord pending = tables::PendingRecord::current(m_table);
    const GridColumn& column = m_columns[index.column()];
    try {
        if (column.numberEditor)
            m_table.setNumber(column.field, editorNumber(value.toString(), m_table.field(column.field)));
        else
            m_table.setText(column.field, bridge::coreText(value.toString()));
    } catch (const tables::Error& error) {
        // A text its field cannot take: the record stays as it was.
        if (isNew)
            dropUnchangedNewRecord();
        // The message goes out after the new record is dropped, so receivers see the grid without
        // it.
        emit editRefused(bridge::screenText(error.what()));
        return false;
    }
    if (isNew)
        pending.post();  // the table tells of the new record, and the grid rebuilds
    else
        postEdit(index, record, pending);
    return true;
}

void GridModel::postEdit(const QModelIndex& index, int record, tables::PendingRecord& pending)
{
    const GridColumn& column = m_columns[index.column()];
    const bool summed = column.footer == GridColumn::Footer::Sum;
    const auto numberOf = [&] { return m_table.isNull(record, column.field) ? 0.0 : m_table.number(record, column.field); };
    // The sum moves by the cell's change alone: a sum of 100 with a cell going from 30 to 45
    // becomes 115 without a rescan.
    const double before = summed ? numberOf() : 0;
    m_postingEdit = true;
    pending.post();
    m_postingEdit = false;
    if (summed) {
        m_sums[index.column()] += numberOf() - before;
        emit footerChanged();
    }
    // Editing the sort column or a group field can move the row, so the grid rebuilds; any other
    // edit repaints only that row.
    const bool reorders = index.column() == m_sortColumn ||
                          std::ranges::find(m_groupFields, column.field) != m_groupFields.end();
    if (reorders)
        tableReset();
    else
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return caption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows can be selected but not edited.
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QString GridModel::footerText(int column) const
{
    switch (m_columns[column].footer) {
    case GridColumn::Footer::Count:
        // The count covers every table record, collapsed or not.
        return QString::number(m_table.recordCount());
    case GridColumn::Footer::Sum:
        // Sums are shown with thousands separators and no decimals, in the table's regional
        // settings.
        return bridge::screenText(tables::formatNumber(m_sums[column], "#,##0", m_table.settings()));
    default:
        return {};
    }
}

// --- the exporters' rows

class GridExportRows : public exporters::ExportRows {
public:
    explicit GridExportRows(const GridModel& model) : m_model(model)
    {
        for (const GridColumn& column : model.m_columns) {
            const tables::Field& field = model.m_table.field(column.field);
            // Text columns get an empty number format, which cellNumber reads as "no number".
            m_columns.push_back({field.label, field.kind == tables::FieldKind::Text ? "" : field.displayFormat});
        }
        // Without grouping there are no top groups, so these rows, with group -1, are the only
        // ones.
        if (model.m_groupFields.empty()) {
            for (std::size_t i = 0; i < model.m_order.size(); ++i)
                m_rows.push_back({-1, static_cast<int>(i)});
        }
        for (const int group : model.m_topGroups)
            addGroup(group);
    }

    const std::vector<Column>& columns() const override { return m_columns; }
    std::size_t rowCount() const override { return m_rows.size(); }
    bool isGroup(std::size_t row) const override { return m_rows[row].orderIndex < 0; }
    int groupLevel(std::size_t row) const override { return m_model.m_groups[m_rows[row].group].level; }
    std::string groupText(std::size_t row) const override { return m_model.groupRowText(m_rows[row].group); }
    std::string cellText(std::size_t row, int column) const override
    {
        return m_model.m_table.fieldText(record(row), m_model.m_columns[column].field);
    }
    std::optional<double> cellNumber(std::size_t row, int column) const override
    {
        const int field = m_model.m_columns[column].field;
        if (m_columns[column].numberFormat.empty() || m_model.m_table.isNull(record(row), field))
            return std::nullopt;
        return m_model.m_table.number(record(row), field);
    }

private:
    void addGroup(int group)
    {
        // Every group row is followed by the records of an innermost group whether or not it is
        // expanded, so collapsed rows are exported too.
        m_rows.push_back({group, -1});
        const GridModel::Group& g = m_model.m_groups[group];
        if (g.children.empty()) {
            for (int i = g.firstRecord; i < g.endRecord; ++i)
                m_rows.push_back({group, i});
        }
        for (const int child : g.children)
            addGroup(child);
    }
    int record(std::size_t row) const { return m_model.m_order[m_rows[row].orderIndex]; }

    const GridModel& m_model;
    std::vector<Column> m_columns;
    std::vector<GridModel::RowPlace> m_rows;
};

std::unique_ptr<exporters::ExportRows> GridModel::exportRows() const
{
    return std::make_unique<GridExportRows>(*this);
}

}  // namespace grid
