/*
 * Shows the model's group fields as a row of buttons and changes the grouping through drag and
 * drop. A header column dropped here adds its field to the end of the model's group fields; a
 * button released where no widget takes the drop removes the field at its level. Every change goes
 * through setGroupFields, and the buttons are rebuilt from groupFields after each model reset, so
 * the panel holds no grouping state of its own.
 */
#include "grid/group_panel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace grid {
namespace {

// A group column's button; dragged off the panel it ends its grouping.
class GroupButton : public QToolButton {
public:
    GroupButton(const QString& caption, std::function<void()> dropped, QWidget* parent)
        : QToolButton(parent), m_dropped(std::move(dropped))
    {
        setText(caption);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves shorter than the drag distance do nothing.
        if ((event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(new QMimeData);
        drag->setPixmap(grab());
        // IgnoreAction means no target took the drop, so the button was released off the panel; a
        // drop back on the panel is accepted there and keeps the grouping.
        if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction)
            m_dropped();
    }

private:
    std::function<void()> m_dropped;
    QPoint m_pressed;
};

}  // namespace

GroupPanel::GroupPanel(GridModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_layout(new QHBoxLayout(this)),
      m_hint(new QLabel("Drag a column header here to group by that column", this))
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    m_hint->setForegroundRole(QPalette::Light);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_layout->addWidget(m_hint);
    m_layout->addStretch();
    connect(model, &QAbstractItemModel::modelReset, this, &GroupPanel::showButtons);
    showButtons();
}

QStringList GroupPanel::buttonCaptions() const
{
    QStringList captions;
    for (const int field : m_model->groupFields())
        captions.append(m_model->fieldCaption(field));
    return captions;
}

void GroupPanel::groupByColumn(int column)
{
    std::vector<int> fields = m_model->groupFields();
    const int field = m_model->gridColumns()[column].field;
    // A field already grouped on is not added a second time.
    if (std::ranges::find(fields, field) != fields.end())
        return;
    fields.push_back(field);
    m_model->setGroupFields(std::move(fields));
}

void GroupPanel::ungroup(int level)
{
    std::vector<int> fields = m_model->groupFields();
    // level is the button's position, which matches the field's index in groupFields.
    fields.erase(fields.begin() + level);
    m_model->setGroupFields(std::move(fields));
}

void GroupPanel::showButtons()
{
    // Each button's level is fixed when it is created, so all of them are deleted and rebuilt on
    // every change.
    for (QToolButton* button : findChildren<QToolButton*>())
        delete button;
    const QStringList captions = buttonCaptions();
    for (int level = 0; level < captions.size(); ++level) {
        auto* button = new GroupButton(captions[level], [this, level] { ungroup(level); }, this);
        // Inserted ahead of the hint label and the stretch, so the buttons line up from the left
        // in group order.
        m_layout->insertWidget(level, button);
    }
    // The hint shows only while nothing is grouped.
    m_hint->setVisible(captions.isEmpty());
}

void GroupPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(columnMimeType))
        event->acceptProposedAction();
    else if (event->source() && isAncestorOf(qobject_cast<QWidget*>(event->source())))
        event->acceptProposedAction();  // a button dropped back on its own panel stays
}

void GroupPanel::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasFormat(columnMimeType))
        groupByColumn(event->mimeData()->data(columnMimeType).toInt());
    // The drop is accepted even without column data, so a button dropped on its own panel does not
    // report IgnoreAction.
    event->acceptProposedAction();
}

}  // namespace grid
