/*
 * Lets the user resize a panel by dragging this bar, or collapse and restore it by clicking the
 * hot zone centred in it. A press records the pointer's global y and the panel's height, and each
 * move resizes from those. A release that followed no movement toggles the panel when it falls
 * inside the hot zone.
 */
#include "app/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SplitterBar::SplitterBar(QWidget* panel, QWidget* parent) : QWidget(parent), m_panel(panel)
{
    setFixedHeight(8);
    setCursor(Qt::SizeVerCursor);
    setMouseTracking(true);
}

QRect SplitterBar::hotZone() const
{
    constexpr int width = 80;
    // The zone is 80 pixels wide and centred: a 400-pixel bar gives x from 160 to 240.
    return QRect((this->width() - width) / 2, 0, width, height());
}

void SplitterBar::toggleCollapsed()
{
    if (m_panel->height() > 0) {
        m_restoredHeight = m_panel->height();
        m_panel->setFixedHeight(0);
    } else {
        // m_restoredHeight is 0 until a collapse, so a panel that starts at height 0 stays at 0.
        m_panel->setFixedHeight(m_restoredHeight);
    }
}

void SplitterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect zone = hotZone();
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().dark().color());
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    // The hot zone: a raised strip with a small arrow telling which way a click goes.
    painter.fillRect(zone.adjusted(0, 1, 0, -1), palette().midlight());
    painter.drawRect(zone.adjusted(0, 1, -1, -2));
    const QPoint c = zone.center();
    // With the panel open, the tip sits above the base and points up; with it collapsed, the arrow
    // points down.
    const int dy = m_panel->height() > 0 ? -1 : 1;
    const QPoint arrow[] = {QPoint(c.x() - 3, c.y() - dy), QPoint(c.x() + 3, c.y() - dy), QPoint(c.x(), c.y() + 2 * dy)};
    painter.setBrush(palette().text());
    painter.drawPolygon(arrow, 3);
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressY = event->globalPosition().toPoint().y();
    m_pressHeight = m_panel->height();
    m_dragged = false;
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(hotZone().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::SizeVerCursor);
    if (m_pressY < 0)
        return;
    const int dy = event->globalPosition().toPoint().y() - m_pressY;
    if (dy != 0)
        m_dragged = true;
    // Room is left below for the tool band, a few grid rows and the status lines.
    const int highest = std::max(0, window()->height() - 150);
    // Example: a 600-pixel window gives a highest of 450, so a 300-pixel drag from 200 clamps to
    // 450. A panel already taller than highest keeps its own height as the ceiling instead of
    // snapping down.
    m_panel->setFixedHeight(std::clamp(m_pressHeight + dy, 0, std::max(highest, m_pressHeight)));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressY < 0)
        return;
    m_pressY = -1;
    if (!m_dragged && hotZone().contains(event->position().toPoint()))
        toggleCollapsed();
    update();
}
