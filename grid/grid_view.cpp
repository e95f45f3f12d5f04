/*
 * Draws and drives a GridModel as a custom item view. Rows share one height set from the font, the
 * vertical scroll bar counts whole rows, and every geometry method maps between row numbers and
 * viewport pixels from the scroll value alone. A header above the viewport gives column positions
 * and widths, sorts on click and can be dragged onto the group panel. The delegate paints group
 * rows as one band with an open/close box, and paints record cells through the optional custom
 * draw handler. Focus and the table's current record are kept in step both ways: through
 * currentChanged, and through followCurrentRecord after each model reset. Key and mouse handlers
 * add and delete records and open or close groups, and an unchanged new record is dropped once
 * focus leaves its row or the grid.
 */
#include "grid/grid_view.h"

#include "grid/group_panel.h"
#include "dialogs/message_box.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QDrag>
#include <QMimeData>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

namespace grid {
namespace {

// Horizontal pixels the expand box moves right for each group level.
constexpr int groupIndent = 16;

// Gives the 9×9 box at the left of a cell, indented by the group level; e.g. a cell at x 0, y 0,
// height 20 and level 1 gives left 3+16 = 19 and top 9-4 = 5. Painting and the hit test in
// mousePressEvent both use it, so they agree.
QRect expandBox(const QRect& cell, int level)
{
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
        // The press point and section are stored before the base class handles the press, so a
        // plain click still sorts.
        m_pressed = event->position().toPoint();
        m_section = logicalIndexAt(m_pressed);
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint moved = event->position().toPoint() - m_pressed;
        // A drag starts only after a vertical move of at least the drag distance with the left
        // button held; shorter or sideways moves stay with the header. m_section below 0 means
        // either no press on a section or a press already used for a drag.
        if (m_section < 0 || !(event->buttons() & Qt::LeftButton) ||
            std::abs(moved.y()) < QApplication::startDragDistance()) {
            QHeaderView::mouseMoveEvent(event);
            return;
        }
        auto* mime = new QMimeData;
        // The logical column travels as decimal text under the panel's mime type;
        // GroupPanel::dropEvent reads it back with toInt.
        mime->setData(GroupPanel::columnMimeType, QByteArray::number(m_section));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The drag image is the section's own strip of the header.
        drag->setPixmap(viewport()->grab(QRect(sectionViewportPosition(m_section), 0, sectionSize(m_section), height())));
        // Cleared before exec, so later moves from the same press cannot start a second drag.
        m_section = -1;
        drag->exec(Qt::CopyAction);
    }

private:
    QPoint m_pressed;
    int m_section = -1;
};

// Paints group rows itself and record cells through the style, letting the view's custom draw
// handler change the text colour first; editing goes through a QLineEdit.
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
        // recordAt is negative for rows without a record, and then the handler is skipped.
        if (m_view->customDrawCell() && record >= 0) {
            // The handler works on a copy of the cell's facts; only fontColor is read back from
            // it.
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
        if (m_view->gridModel()->gridColumns()[index.column()].numberEditor) {
            // The number is shown and read back in one form, with a full stop
            // and without thousands separators.
            auto* validator = new QDoubleValidator(editor);
            QLocale plain = QLocale::c();
            plain.setNumberOptions(QLocale::RejectGroupSeparator);
            validator->setLocale(plain);
            editor->setValidator(validator);
        }
        editor->setGeometry(option.rect);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant value = index.data(Qt::EditRole);
        // Doubles are written with up to 15 significant digits and no grouping; e.g. 1234567.5
        // becomes "1234567.5", a form the number validator accepts.
        static_cast<QLineEdit*>(editor)->setText(value.typeId() == QMetaType::Double
                                                     ? QString::number(value.toDouble(), 'g', 15)
                                                     : value.toString());
    }

    // A cell is written only when its text was changed: the editor starts
    // from the display text, which its field need not read back (a volume
    // with thousands separators, a price rounded for show).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (static_cast<QLineEdit*>(editor)->isModified())
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Falls back to the application style when the option carries no widget.
    static const QStyle* style(const QStyleOptionViewItem& option)
    {
        return option.widget ? option.widget->style() : QApplication::style();
    }

    // A group row is one band: a button or highlight background, then a box drawn as a minus sign,
    // with a vertical stroke added when the group is closed, then the row's display text.
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                       const GridModel& model) const
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.button());
        const int level = model.groupLevel(index.row());
        const QRect box = expandBox(option.rect, level);
        painter->setPen(option.palette.color(QPalette::Dark));
        painter->fillRect(box, option.palette.base());
        painter->drawRect(box);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        if (!model.isExpanded(index.row()))
            painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        // The text's left edge moves from the cell's left to 6 px past the box's right edge.
        const QRect text = option.rect.adjusted(box.right() + 6 - option.rect.left(), 0, 0, 0);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    }

    GridView* m_view;
};

}  // namespace

// Row height is the font's line height plus 6 px, fixed at construction.
GridView::GridView(GridModel* model, QWidget* parent)
    : QAbstractItemView(parent), m_model(model), m_header(new DraggableHeader(this)),
      m_rowHeight(fontMetrics().height() + 6)
{
    setModel(model);
    m_header->setModel(model);
    // Only fitColumns sets the widths, so the user cannot resize sections.
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Columns are fitted to the viewport width, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Any change in section width repaints the rows, because cell rectangles come from the header.
    connect(m_header, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        // A click on a new column, or on the sorted column while it is descending, sorts
        // ascending; a click on the ascending column sorts descending.
        const bool ascending = m_model->sortColumn() != column || m_model->sortOrder() == Qt::DescendingOrder;
        m_model->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    // When sorting or regrouping rebuilds the rows, focus returns to the table's current record.
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::followCurrentRecord);
    updateGeometries();
}

// --- geometry: rows of one height, scrolled a row at a time

int GridView::firstVisibleRow() const
{
    // The scroll bar moves by whole rows, so its value is the first visible row.
    return verticalScrollBar()->value();
}

int GridView::visibleRowCount() const
{
    // Only whole rows count, and never fewer than one; e.g. a 95 px viewport with 20 px rows gives
    // 4.
    return std::max(1, viewport()->height() / m_rowHeight);
}

int GridView::verticalOffset() const
{
    return firstVisibleRow() * m_rowHeight;
}

QRect GridView::rowRect(int row) const
{
    // Rows above the first visible one get negative tops.
    return QRect(0, (row - firstVisibleRow()) * m_rowHeight, viewport()->width(), m_rowHeight);
}

QRect GridView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const QRect row = rowRect(index.row());
    // A group row takes the whole viewport width, whatever column the index names.
    if (m_model->isGroupRow(index.row()))
        return row;
    return QRect(m_header->sectionViewportPosition(index.column()), row.top(), m_header->sectionSize(index.column()),
                 m_rowHeight);
}

QModelIndex GridView::indexAt(const QPoint& point) const
{
    const int row = firstVisibleRow() + point.y() / m_rowHeight;
    // Division truncates toward zero, so a y between -m_rowHeight and 0 would still land on the
    // first visible row; the y < 0 test rejects those points.
    if (point.y() < 0 || row >= m_model->rowCount())
        return {};
    // Any x on a group row hits column 0; on a record row, an x outside every section gives -1 and
    // an invalid index.
    const int column = m_model->isGroupRow(row) ? 0 : m_header->logicalIndexAt(point.x());
    return column < 0 ? QModelIndex() : m_model->index(row, column);
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int first = firstVisibleRow();
    const int count = visibleRowCount();
    // EnsureVisible scrolls only when the row lies outside the view, putting it at the top or
    // bottom edge; e.g. first 20, 10 visible rows and row 35 give value 26, so rows 26 to 35 show.
    // The scroll bar clamps the value to its range.
    if (hint == PositionAtTop || (hint == EnsureVisible && row < first))
        verticalScrollBar()->setValue(row);
    else if (hint == PositionAtBottom || (hint == EnsureVisible && row >= first + count))
        verticalScrollBar()->setValue(row - count + 1);
    else if (hint == PositionAtCenter)
        verticalScrollBar()->setValue(row - count / 2);
}

void GridView::updateGeometries()
{
    const int headerHeight = m_header->sizeHint().height();
    // The top margin leaves a strip for the header, which is then placed in it just above the
    // viewport.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    const int rows = m_model->rowCount();
    // The maximum lets the last row sit at the bottom; e.g. 100 rows with 4 visible give a range
    // of 0 to 96.
    verticalScrollBar()->setRange(0, std::max(0, rows - visibleRowCount()));
    verticalScrollBar()->setPageStep(visibleRowCount());
    verticalScrollBar()->setSingleStep(1);
    QAbstractItemView::updateGeometries();
}

void GridView::reset()
{
    QAbstractItemView::reset();
    updateGeometries();
}

void GridView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
}

void GridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // Deferred, because during this call the model still counts the rows being removed; the range
    // is worked out once they are gone.
    QMetaObject::invokeMethod(this, &GridView::updateGeometries, Qt::QueuedConnection);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const QModelIndex current = currentIndex();
    const int rows = m_model->rowCount();
    // An empty model has no cell to move to.
    if (rows == 0)
        return {};
    // With no current index the move starts from row 0 and column 0, since an invalid index has
    // column -1.
    int row = current.isValid() ? current.row() : 0;
    int column = std::max(current.column(), 0);
    switch (action) {
    case MoveUp:
        row = std::max(row - 1, 0);
        break;
    case MoveDown:
        row = std::min(row + 1, rows - 1);  // the last row stays the last: nothing is appended
        break;
    case MovePageUp:
        row = std::max(row - visibleRowCount(), 0);
        break;
    case MovePageDown:
        row = std::min(row + visibleRowCount(), rows - 1);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MovePrevious:
        column = std::max(column - 1, 0);
        break;
    case MoveRight:
    case MoveNext:
        column = std::min(column + 1, m_model->columnCount() - 1);
        break;
    }
    // Focus on a group row always lands on column 0, so the column is lost when passing through
    // one.
    return m_model->index(row, m_model->isGroupRow(row) ? 0 : column);
}

void GridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    // Only the row under the rectangle's top-left corner is selected, as a whole row.
    const QModelIndex index = indexAt(rect.topLeft());
    if (index.isValid())
        selectionModel()->select(index, flags | QItemSelectionModel::Rows);
}

QRegion GridView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        // Each selected row repaints across the whole viewport, whichever columns the range
        // covers.
        for (int row = range.top(); row <= range.bottom(); ++row)
            region += rowRect(row);
    }
    return region;
}

// --- painting: only the rows in sight

void GridView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // One row beyond the visible count is painted, so a partly shown last row is drawn too.
    const int last = std::min(m_model->rowCount(), firstVisibleRow() + visibleRowCount() + 1);
    for (int row = firstVisibleRow(); row < last; ++row)
        paintRow(painter, row);
}

void GridView::paintRow(QPainter& painter, int row)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Selection is by row, so every cell of the row shares the selected state.
    const bool selected = selectionModel()->isRowSelected(row, QModelIndex());
    if (selected)
        option.state |= QStyle::State_Selected;
    if (m_model->isGroupRow(row)) {
        option.rect = rowRect(row);
        // A group row is painted once, through column 0's index, over the full row rectangle.
        itemDelegate()->paint(&painter, option, m_model->index(row, 0));
        return;
    }
    const QColor gridLine = palette().color(QPalette::Midlight);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QModelIndex index = m_model->index(row, column);
        option.rect = visualRect(index);
        // Only the current cell shows focus, and only while the view itself has focus.
        const bool focused = index == currentIndex() && hasFocus();
        option.state.setFlag(QStyle::State_HasFocus, focused);
        itemDelegate()->paint(&painter, option, index);
        // Grid lines go on each cell's right and bottom edges; the neighbouring cells supply the
        // left and top ones.
        painter.setPen(gridLine);
        painter.drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter.drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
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
        // Each column gets a share of the viewport width in proportion to its width, rounded down,
        // and the last one takes the remainder so the total fills the width; e.g. widths 47 and 82
        // (total 129) on 600 px give 47*600/129 = 218 and 600-218 = 382.
        const int width = last ? available - used : columns[i].width * available / total;
        // No section is narrower than 8 px, although used adds the unclamped width.
        m_header->resizeSection(static_cast<int>(i), std::max(width, 8));
        used += width;
    }
}

void GridView::followCurrentRecord()
{
    const int record = m_model->table().currentRecord();
    // When the record has no row (rowOfRecord below 0), the current index stays as it is;
    // otherwise the current column is kept, or 0 if there is none.
    const int row = record >= 0 ? m_model->rowOfRecord(record) : -1;
    if (row >= 0)
        setCurrentIndex(m_model->index(row, std::max(currentIndex().column(), 0)));
}

void GridView::deleteFocusedRecord()
{
    // A group row or a missing current index gives a negative record, and nothing is deleted.
    const int record = m_model->recordAt(currentIndex().row());
    if (record < 0 || !m_model->table().isOpen())
        return;
    if (dialogs::MessageBox::show(this, QMessageBox::Question, "Confirm", "Delete record?",
                         QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The table is moved to this record first, because deleteRecord takes no record argument.
    m_model->table().setCurrentRecord(record);
    m_model->table().deleteRecord();
}

void GridView::toggleGroup(int row)
{
    // Flips the group's open state and keeps focus on the group row, at column 0.
    m_model->setExpanded(row, !m_model->isExpanded(row));
    setCurrentIndex(m_model->index(row, 0));
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int row = currentIndex().row();
    const bool onGroup = row >= 0 && m_model->isGroupRow(row);
    const bool opens = key == Qt::Key_Plus || key == Qt::Key_Right;
    const bool closes = key == Qt::Key_Minus || key == Qt::Key_Left;
    if (key == Qt::Key_Insert && !control) {
        // Insert adds a record at the focused row, or at row 0 when nothing is focused, then
        // focuses the new row's first cell and opens its editor; if the model made no new-record
        // row, nothing else happens.
        m_model->insertRecordAt(std::max(row, 0));
        if (m_model->newRecordRow() < 0)
            return;
        const QModelIndex cell = m_model->index(m_model->newRecordRow(), 0);
        setCurrentIndex(cell);
        edit(cell);
    } else if (key == Qt::Key_Delete && control) {
        deleteFocusedRecord();
    } else if (onGroup && (opens || closes)) {
        // On a group row, + or Right opens the group and - or Left closes it, so these keys do not
        // move between columns there.
        m_model->setExpanded(row, opens);
        setCurrentIndex(m_model->index(row, 0));
    } else if (onGroup && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        toggleGroup(row);
    } else {
        // All other keys, including the edit triggers, get the base view's handling.
        QAbstractItemView::keyPressEvent(event);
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
    QAbstractItemView::mousePressEvent(event);
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    QAbstractItemView::focusOutEvent(event);
    // The new record's own editor takes the focus from the view; leaving the grid drops the record.
    if (!isAncestorOf(QApplication::focusWidget()) && state() != QAbstractItemView::EditingState)
        m_model->dropUnchangedNewRecord();
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QAbstractItemView::closeEditor(editor, hint);
    // An editor closed because the focus went elsewhere leaves the grid as well.
    if (!isAncestorOf(QApplication::focusWidget()))
        m_model->dropUnchangedNewRecord();
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    // The scroll range follows the new height before the columns are refitted to the new width.
    updateGeometries();
    fitColumns();
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    const int record = m_model->recordAt(current.row());
    // Focus on a record row moves the table to that record; group rows leave the table where it
    // is, and a record that is already current is not set again.
    if (record >= 0 && record != m_model->table().currentRecord())
        m_model->table().setCurrentRecord(record);
    // Moving off the new record's row drops that record if nothing was typed into it.
    if (current.row() != m_model->newRecordRow() && previous.row() == m_model->newRecordRow())
        m_model->dropUnchangedNewRecord();
}

}  // namespace grid
