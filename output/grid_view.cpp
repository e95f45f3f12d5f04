/*
 * Shows a grid model as a table whose group rows span every column and open or close by a drawn
 * box, by mouse or by keys, while record rows are edited in place through a line editor. The
 * delegate paints both kinds of row and lets an optional handler recolour a record cell's text
 * before the style draws it. The header starts a column drag toward the group panel when pulled up
 * or down. Focus and the table's current record follow each other: moving the focus sets the
 * table's record, and a model reset rebuilds the spans and refocuses that record. A new record
 * left unchanged is dropped when the focus leaves its row or the grid.
 */
#include "grid_view.h"

#include "group_panel.h"
#include "message_box.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QDrag>
#include <QMimeData>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace output {
namespace {

// Pixels that each grouping level shifts a group row's box to the right.
constexpr int groupIndent = 16;

QRect expandBox(const QRect& cell, int level)
{
    // A 9 by 9 box, 3 pixels in from the cell plus the level's indent and centred on the cell's
    // height; at level 2 it starts 35 pixels from the cell's left. Painting and the mouse hit test
    // both use it, so they agree.
    return QRect(cell.left() + 3 + level * groupIndent, cell.center().y() - 4, 9, 9);
}

// Column headers that can be dragged out onto the group panel; a plain
// click still sorts.
class DraggableHeader : public QHeaderView {
public:
    explicit DraggableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The press point and section are kept so a later move can tell how far the pointer went
        // and which column to carry.
        m_pressed = event->position().toPoint();
        m_section = logicalIndexAt(m_pressed);
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint moved = event->position().toPoint() - m_pressed;
        // Only vertical movement past the drag distance starts a drag; sideways moves and moves
        // without the left button go to the header as usual.
        if (m_section < 0 || !(event->buttons() & Qt::LeftButton) ||
            std::abs(moved.y()) < QApplication::startDragDistance()) {
            QHeaderView::mouseMoveEvent(event);
            return;
        }
        auto* mime = new QMimeData;
        // The column's logical index travels as decimal text under the group panel's mime type.
        mime->setData(GroupPanel::columnMimeType, QByteArray::number(m_section));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The drag image is the section's own picture, grabbed from the header viewport.
        drag->setPixmap(viewport()->grab(QRect(sectionViewportPosition(m_section), 0, sectionSize(m_section), height())));
        // Cleared before exec, which runs its own event loop, so no further drag starts until the
        // next press sets a section again.
        m_section = -1;
        drag->exec(Qt::CopyAction);
    }

private:
    QPoint m_pressed;
    int m_section = -1;
};

// Paints group rows itself and record cells through the style, and gives each cell a frameless
// line editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const GridModel& model = *m_view->gridModel();
        if (model.isGroupRow(index.row())) {
            paintGroupRow(painter, option, index, model);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const GridColumn& column = model.gridColumns()[index.column()];
        const int record = model.recordAt(index.row());
        // The handler runs only when one is set and only for rows that map to a record; of what it
        // may change, only fontColor is used afterwards.
        if (m_view->customDrawCell() && record >= 0) {
            CustomDrawCell drawing{(option.state & QStyle::State_Selected) != 0, column.field,
                                   model.table().isNull(record, column.field),
                                   model.table().fieldText(record, column.field),
                                   cell.palette.color(QPalette::Text)};
            m_view->customDrawCell()(drawing);
            cell.palette.setColor(QPalette::Text, drawing.fontColor);
        }
        style(option)->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // Number columns accept only text the double validator allows.
        if (m_view->gridModel()->gridColumns()[index.column()].numberEditor)
            editor->setValidator(new QDoubleValidator(editor));
        editor->setGeometry(option.rect);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant value = index.data(Qt::EditRole);
        // Doubles are written with 15 significant digits, so 1234567.89 edits as that rather than
        // as the default six digits' 1.23457e+06.
        static_cast<QLineEdit*>(editor)->setText(value.typeId() == QMetaType::Double
                                                     ? QString::number(value.toDouble(), 'g', 15)
                                                     : value.toString());
    }

private:
    static const QStyle* style(const QStyleOptionViewItem& option)
    {
        return option.widget ? option.widget->style() : QApplication::style();
    }

    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                       const GridModel& model) const
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The whole row takes the highlight when selected, else the button colour.
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.button());
        const int level = model.groupLevel(index.row());
        const QRect box = expandBox(option.rect, level);
        painter->setPen(option.palette.color(QPalette::Dark));
        painter->fillRect(box, option.palette.base());
        painter->drawRect(box);
        painter->setPen(option.palette.color(QPalette::Text));
        // The horizontal bar is always drawn; a collapsed group adds the vertical bar, turning the
        // minus into a plus.
        painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        if (!model.isExpanded(index.row()))
            painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        // The text starts 6 pixels right of the box, so it moves right with each level.
        const QRect text = option.rect.adjusted(box.right() + 6 - option.rect.left(), 0, 0, 0);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    }

    GridView* m_view;
};

}  // namespace

GridView::GridView(GridModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    // The draggable header replaces the default one so columns can be pulled out.
    setHorizontalHeader(new DraggableHeader(this));
    setModel(model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    // fitColumns fills the viewport's width on every resize, so there is nothing to scroll
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A column other than the sorted one, or the sorted one in descending order, sorts
        // ascending; clicking the column already ascending turns it descending.
        const bool ascending = m_model->sortColumn() != column || m_model->sortOrder() == Qt::DescendingOrder;
        m_model->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    // A reset may move group rows and the focused record, so the spans are rebuilt and the table's
    // current record focused again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        spanGroupRows();
        followCurrentRecord();
    });
    // The reset handler covers later changes; the rows present at construction need their spans
    // now.
    spanGroupRows();
}

void GridView::spanGroupRows()
{
    // Old spans are cleared first, since group rows may now sit at other rows.
    clearSpans();
    // Each group row becomes one cell across every column, which the delegate paints with the
    // group's text.
    for (const int row : m_model->groupRows())
        setSpan(row, 0, 1, m_model->columnCount());
}

void GridView::fitColumns()
{
    const auto& columns = m_model->gridColumns();
    int total = 0;
    for (const GridColumn& column : columns)
        total += column.width;
    const int available = viewport()->width();
    int used = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool last = i + 1 == columns.size();
        // Each column gets its share of the viewport rounded down, and the last takes the
        // remainder so the total fits exactly: widths 100, 50 and 50 in 410 pixels give 205, 102
        // and 103.
        const int width = last ? available - used : columns[i].width * available / total;
        // No column is set narrower than 8 pixels, while used adds the share as computed before
        // that floor.
        horizontalHeader()->resizeSection(static_cast<int>(i), std::max(width, 8));
        used += width;
    }
}

void GridView::followCurrentRecord()
{
    const int record = m_model->table().currentRecord();
    // No current record, or a record without a row in the grid, leaves the focus as it is.
    const int row = record >= 0 ? m_model->rowOfRecord(record) : -1;
    if (row >= 0)
        setCurrentIndex(m_model->index(row, std::max(currentIndex().column(), 0)));
}

void GridView::deleteFocusedRecord()
{
    const int record = m_model->recordAt(currentIndex().row());
    // No focus, a row without a record, or a closed table means nothing is deleted.
    if (record < 0 || !m_model->table().isOpen())
        return;
    if (MessageBox::show(this, QMessageBox::Question, "Confirm", "Delete record?",
                         QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // deleteRecord takes no record, so the focused one is made the table's current record first.
    m_model->table().setCurrentRecord(record);
    m_model->table().deleteRecord();
}

void GridView::toggleGroup(int row)
{
    m_model->setExpanded(row, !m_model->isExpanded(row));
    // Focus returns to the group row's first cell after the rows below it have changed.
    setCurrentIndex(m_model->index(row, 0));
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().row();
    // Group keys apply only on a group row; on record rows the same keys fall through to the table
    // view's own handling.
    const bool onGroup = row >= 0 && m_model->isGroupRow(row);
    if (event->key() == Qt::Key_Insert && !(event->modifiers() & Qt::ControlModifier)) {
        // With nothing focused the new record goes in at row 0; the model then tells which row it
        // landed on, and the editor opens there.
        m_model->insertRecordAt(std::max(row, 0));
        const QModelIndex cell = m_model->index(m_model->newRecordRow(), 0);
        setCurrentIndex(cell);
        edit(cell);
    } else if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        deleteFocusedRecord();
    } else if (onGroup && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Right)) {
        m_model->setExpanded(row, true);
        setCurrentIndex(m_model->index(row, 0));
    } else if (onGroup && (event->key() == Qt::Key_Minus || event->key() == Qt::Key_Left)) {
        m_model->setExpanded(row, false);
        setCurrentIndex(m_model->index(row, 0));
    } else if (onGroup && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        toggleGroup(row);
    } else {
        QTableView::keyPressEvent(event);
    }
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_model->isGroupRow(index.row()) &&
        expandBox(visualRect(index), m_model->groupLevel(index.row())).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        toggleGroup(index.row());
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // The new record's own editor takes the focus from the view; leaving the grid drops the record.
    if (!isAncestorOf(QApplication::focusWidget()) && state() != QAbstractItemView::EditingState)
        m_model->dropUnchangedNewRecord();
}

void GridView::resizeEvent(QResizeEvent* event)
{
    // The base class runs first so the viewport already has its new width when fitColumns reads
    // it.
    QTableView::resizeEvent(event);
    fitColumns();
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    const int record = m_model->recordAt(current.row());
    // The table is told only when the focused record really differs from its current one.
    if (record >= 0 && record != m_model->table().currentRecord())
        m_model->table().setCurrentRecord(record);
    // Leaving the new record's row for another row drops that record if nothing in it was changed.
    if (current.row() != m_model->newRecordRow() && previous.row() == m_model->newRecordRow())
        m_model->dropUnchangedNewRecord();
}

}  // namespace output
