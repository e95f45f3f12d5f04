#pragma once

#include "grid_model.h"

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace output {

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
class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(GridModel* model, QWidget* parent = nullptr);

    GridModel* gridModel() const { return m_model; }
    void setCustomDrawCell(CustomDrawCellHandler handler) { m_customDraw = std::move(handler); }
    const CustomDrawCellHandler& customDrawCell() const { return m_customDraw; }

    // The bands' share of the width: columns in proportion to their widths,
    // the last one taking what is left.
    void fitColumns();
    // Focuses the row of the table's current record.
    void followCurrentRecord();
    void deleteFocusedRecord();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void spanGroupRows();
    void toggleGroup(int row);

    GridModel* m_model;
    CustomDrawCellHandler m_customDraw;
};

}  // namespace output
