/*
 * Pops up a search panel over its parent. start fills the field, lists matches and shows the
 * panel, and each edit asks the finder again. The field's key filter moves the selection, chooses
 * or leaves. Choosing hides the panel, gives focus back to the parent and then emits chosen. The
 * code it emits is the one stored in the item's user data, not read back from the shown text.
 */
#include "chart/code_search.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace chart {

CodeSearch::CodeSearch(Finder finder, QWidget* parent)
    : QFrame(parent), m_finder(std::move(finder)), m_field(new QLineEdit(this)), m_list(new QListWidget(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_field->setPlaceholderText("輸入代號或名稱");
    layout->addWidget(m_field);
    layout->addWidget(m_list);
    m_list->setFocusPolicy(Qt::NoFocus);  // the keys stay in the field
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, &CodeSearch::refresh);
    connect(m_list, &QListWidget::itemActivated, this, &CodeSearch::choose);
    resize(260, 230);
    hide();
}

void CodeSearch::start(const QString& typed)
{
    m_field->setText(typed);
    refresh();
    move(8, 30);
    show();
    raise();
    m_field->setFocus();
}

void CodeSearch::refresh()
{
    m_list->clear();
    std::vector<CodeCandidate> found = m_finder(m_field->text().trimmed());
    // Only the first shownMatches candidates are listed, in the finder's own order.
    if (found.size() > shownMatches)
        found.resize(shownMatches);
    for (const CodeCandidate& candidate : found) {
        auto* item = new QListWidgetItem(candidate.code + "  " + candidate.name + (candidate.collected ? "" : "（未收集）"), m_list);
        // The code rides in UserRole so choose need not split it out of the label, which also
        // carries the name and the uncollected tag.
        item->setData(Qt::UserRole, candidate.code);
    }
    // Row 0 is preselected so Enter opens the first match at once; with no matches there is no
    // current item and choose just returns.
    m_list->setCurrentRow(0);
}

void CodeSearch::choose()
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString code = item->data(Qt::UserRole).toString();
    leave();
    emit chosen(code);
}

void CodeSearch::leave()
{
    hide();
    parentWidget()->setFocus();
}

bool CodeSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
        m_list->setCurrentRow(std::min(m_list->currentRow() + 1, m_list->count() - 1));
        return true;
    case Qt::Key_Up:
        m_list->setCurrentRow(std::max(m_list->currentRow() - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return true;
    case Qt::Key_Escape:
        leave();
        return true;
    default:
        // Other keys return false so the field still receives them, and their edits fire
        // textEdited, which refreshes the list.
        return false;
    }
}

}  // namespace chart
