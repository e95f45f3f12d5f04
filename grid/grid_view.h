#pragma once

#include "grid/grid_model.h"

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>
#include <QAbstractItemView>
#include <QHeaderView>

#include <functional>

namespace grid {

// What a cell's custom drawing may look at and change before the cell is
// painted as usual.
struct CustomDrawCell {
    bool selected;
    int field;          // the column's table field
    bool isNull;
    std::string value;  // the field's text, code page 950
    QColor fontColor;   // the text's colour, to change
};
using CustomDrawCellHandler = std::function<void(CustomDrawCell&)>;

// The rows of the grid: group rows across all columns with a box to open
// or close them, record rows edited in place, one focused row at a time.
// Rows are all of one height and only the visible ones are looked at, so
// the view keeps nothing per row (Qt's table view keeps a row header entry
// for each).
class GridView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit GridView(GridModel* model, QWidget* parent = nullptr);

    GridModel* gridModel() const { return m_model; }
    QHeaderView* horizontalHeader() const { return m_header; }
    void setCustomDrawCell(CustomDrawCellHandler handler) { m_customDraw = std::move(handler); }
    const CustomDrawCellHandler& customDrawCell() const { return m_customDraw; }

    // The bands' share of the width: columns in proportion to their widths,
    // the last one taking what is left.
    void fitColumns();
    // Focuses the row of the table's current record.
    void followCurrentRecord();
    void deleteFocusedRecord();

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void reset() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void toggleGroup(int row);
    int firstVisibleRow() const;
    int visibleRowCount() const;
    QRect rowRect(int row) const;
    void paintRow(QPainter& painter, int row);

    GridModel* m_model;
    QHeaderView* m_header;
    int m_rowHeight;
    CustomDrawCellHandler m_customDraw;
};

}  // namespace grid
