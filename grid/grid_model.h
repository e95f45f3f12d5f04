#pragma once

#include "exporters/export_rows.h"

#include "tables/table.h"

#include <QAbstractTableModel>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace grid {

class RecordKey;

// A column of the grid: the table field it shows, its band and its width
// in the layout's units.
struct GridColumn {
    enum class Footer { None, Count, Sum };
    int field;
    int band;
    int width;
    bool numberEditor = false;  // edits a number; an emptied entry becomes 0
    Footer footer = Footer::None;
};

// The grid's rows over a table: group rows for each distinct value of the
// group fields (ordered by value, texts by their bytes), and under the
// innermost groups their records, in table order or sorted by one column.
// The table stays the only copy of the data: a record row is a table row
// number, four bytes, and a group row a small entry per group.
class GridModel : public QAbstractTableModel, private tables::TableListener {
    Q_OBJECT

public:
    GridModel(tables::Table& table, std::vector<GridColumn> columns, std::vector<int> groupFields,
              QObject* parent = nullptr);
    ~GridModel() override;

    tables::Table& table() const { return m_table; }
    const std::vector<GridColumn>& gridColumns() const { return m_columns; }
    QString caption(int column) const;

    // The grouping, outermost first: fields of the table.
    const std::vector<int>& groupFields() const { return m_groupFields; }
    void setGroupFields(std::vector<int> fields);
    QString fieldCaption(int field) const;
    // Text fields holding dates in the short date format: their groups stand
    // in the order of the dates, not of the texts.
    void setDateTextFields(std::set<int> fields);

    // Records within each group by a column; -1 keeps the table order.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    bool isGroupRow(int row) const;
    int groupLevel(int row) const;
    bool isExpanded(int row) const;
    void setExpanded(int row, bool expanded);
    // The table row a grid row shows, -1 for a group row or the new record.
    int recordAt(int row) const;
    // The grid row of a table row, -1 when a collapsed group hides it.
    int rowOfRecord(int record) const;

    // The record being inserted, shown at its place until it is posted.
    void insertRecordAt(int row);
    int newRecordRow() const { return m_newRecordRow; }
    // Drops the new record when nothing has been typed into it.
    void dropUnchangedNewRecord();

    // The footer's text under a column, empty where it has no summary.
    QString footerText(int column) const;

    // Every row, collapsed groups included, for the exporters.
    std::unique_ptr<exporters::ExportRows> exportRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void footerChanged();
    // An edit its field could not take, with the reason; the record is unchanged.
    void editRefused(const QString& message);

private:
    struct Group {
        int parent;
        int level;
        int firstRecord;  // the group's records are m_order[firstRecord, endRecord)
        int endRecord;
        std::string valueText;
        std::vector<int> children;
        bool expanded = true;
    };
    struct VisibleGroup {
        int group;
        int row;  // the grid row of the group row
    };
    struct RowPlace {
        int group;        // the group row, or the group the record is in; -1 without grouping
        int orderIndex;   // index into m_order, -1 for a group row
    };
    friend class GridExportRows;

    void tableReset() override;
    void recordInserted(int row) override;
    void recordChanged(int row) override;
    void recordRemoved(int row) override;

    void postEdit(const QModelIndex& index, int record, tables::PendingRecord& pending);
    void rebuild();
    void buildGroups(std::size_t level, int begin, int end, int parent);
    void sortRecords(int begin, int end);
    void layOutRows();
    void addVisibleGroup(int group, int& row);
    RowPlace placeOf(int row) const;
    std::string groupPath(int group) const;
    std::string groupRowText(int group) const;
    void sumFooter();

    tables::Table& m_table;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_groupFields;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    std::vector<int> m_order;  // table rows in grid order
    std::vector<Group> m_groups;
    std::vector<int> m_topGroups;
    std::vector<VisibleGroup> m_visible;
    int m_rowCount = 0;
    int m_newRecordRow = -1;
    std::set<int> m_dateTextFields;
    std::set<std::string> m_collapsed;  // groups the user closed, by their values

    std::unique_ptr<RecordKey> m_sortKey;  // while the rows are built
    std::vector<double> m_sums;  // per column; footer sums of the volume columns
    bool m_postingEdit = false;
    bool m_droppingNewRecord = false;
};

}  // namespace grid
