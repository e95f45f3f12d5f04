/*
 * Draws the strips above and below a GridView that line up with its columns. ColumnStrip maps each
 * header section into its own coordinates and repaints whenever a section resizes or the view
 * scrolls sideways. BandBar paints one header cell over the columns of each band. FooterBar paints
 * the model's footer texts, elided to fit, repaints on footerChanged, and shows a text whole as a
 * tool tip only when it was cut.
 */
#include "grid/grid_bars.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace grid {
namespace {

void paintHeaderCell(QPainter& painter, QWidget* widget, const QRect& rect, const QString& text)
{
    QStyleOptionHeader option;
    option.initFrom(widget);
    option.rect = rect;
    option.text = text;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    widget->style()->drawControl(QStyle::CE_Header, &option, &painter, widget);
}

QRect textRect(const QRect& cell)
{
    // Keeps 2 pixels free on the left and right so text never touches the cell frame.
    return cell.adjusted(2, 0, -2, 0);
}

}  // namespace

ColumnStrip::ColumnStrip(GridView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    // Takes the header's height so the strip's cells match the column headers.
    setFixedHeight(view->horizontalHeader()->sizeHint().height());
    const auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QRect ColumnStrip::columnRect(int column) const
{
    const QHeaderView* header = m_view->horizontalHeader();
    const QPoint sectionStart(header->sectionViewportPosition(column), 0);
    // Section positions are relative to the view's viewport, so the start goes to global
    // coordinates and back into this strip; this carries the sideways scroll and any offset
    // between viewport and strip.
    const int left = mapFromGlobal(m_view->viewport()->mapToGlobal(sectionStart)).x();
    return QRect(left, 0, header->sectionSize(column), height());
}

BandBar::BandBar(GridView* view, std::vector<QString> bandCaptions, QWidget* parent)
    : ColumnStrip(view, parent), m_captions(std::move(bandCaptions))
{
}

void BandBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto& columns = view()->gridModel()->gridColumns();
    for (std::size_t band = 0; band < m_captions.size(); ++band) {
        QRect area;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            // The band's area is the union of every column tagged with it, so the columns of a
            // band should stand side by side.
            if (columns[column].band == static_cast<int>(band))
                area = area.united(columnRect(static_cast<int>(column)));
        }
        // A band that no column names leaves the area empty and draws nothing.
        if (!area.isEmpty())
            paintHeaderCell(painter, this, area, m_captions[band]);
    }
}

FooterBar::FooterBar(GridView* view, QWidget* parent) : ColumnStrip(view, parent)
{
    connect(view->gridModel(), &GridModel::footerChanged, this, [this] { update(); });
}

QRect FooterBar::cellRect(int column) const
{
    // Insets the column by 1 on the left and 2 on the other sides, so neighbouring footer frames
    // stay apart.
    return columnRect(column).adjusted(1, 2, -2, -2);
}

QString FooterBar::shownText(int column) const
{
    // Cut at the cell's edge, a number would read as a smaller one.
    return fontMetrics().elidedText(view()->gridModel()->footerText(column), Qt::ElideRight,
                                    textRect(cellRect(column)).width());
}

bool FooterBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return ColumnStrip::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const GridModel& model = *view()->gridModel();
    for (int column = 0; column < model.columnCount(); ++column) {
        const QRect cell = cellRect(column);
        // Only a cell whose painted text was elided gets a tool tip; a text that fits shows none.
        if (cell.contains(help->pos()) && shownText(column) != model.footerText(column)) {
            QToolTip::showText(help->globalPos(), model.footerText(column), this, cell);
            return true;
        }
    }
    // Outside every cut cell, any open tip is hidden and the event is marked ignored, yet still
    // reported as handled.
    QToolTip::hideText();
    event->ignore();
    return true;
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const GridModel& model = *view()->gridModel();
    for (int column = 0; column < model.columnCount(); ++column) {
        // Columns without a summary get neither frame nor text, leaving the plain button
        // background.
        if (model.footerText(column).isEmpty())
            continue;
        const QRect cell = cellRect(column);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(cell);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(textRect(cell), Qt::AlignVCenter | Qt::AlignRight, shownText(column));
    }
}

}  // namespace grid
