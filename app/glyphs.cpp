/*
 * Draws each button icon at run time onto a transparent 16 by 16 antialiased pixmap, so the
 * program ships no image files. drawn() provides the canvas and turns it into a QIcon. rightArrow
 * and drawDisk are shapes shared between icons: the export icon reuses the floppy disk at a
 * smaller size and adds the arrow.
 */
#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace glyphs {
namespace {

// Pen colour for the disk's outlines.
const QColor outline(40, 40, 40);

template <typename Draw>
QIcon drawn(Draw draw)
{
    QPixmap pixmap(16, 16);
    // Pixels left unpainted stay see-through around the shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

// The shaft is a third of the box height thick, centred vertically, and runs from the left edge to
// the middle; the head spans the full height from the middle to the right edge. For box (3, 3.5,
// 10, 9), the shaft covers y 6.5 to 9.5 and x 3 to 8, and the tip is at (13, 8).
QPainterPath rightArrow(QRectF box)
{
    QPainterPath arrow;
    const qreal middle = box.center().y();
    arrow.moveTo(box.left(), middle - box.height() / 6);
    arrow.lineTo(box.center().x(), middle - box.height() / 6);
    arrow.lineTo(box.center().x(), box.top());
    arrow.lineTo(box.right(), middle);
    arrow.lineTo(box.center().x(), box.bottom());
    arrow.lineTo(box.center().x(), middle + box.height() / 6);
    arrow.lineTo(box.left(), middle + box.height() / 6);
    arrow.closeSubpath();
    return arrow;
}

// Body, label and shutter are drawn as rectangles in that order, each painted over the last. The
// label sits in the lower part from half height (60% wide, 45% high); the shutter hangs from the
// top edge (50% wide, 35% high).
void drawDisk(QPainter& painter, QRectF box)
{
    painter.setPen(QPen(outline, 0.8));
    painter.setBrush(QColor(30, 80, 200));
    painter.drawRect(box);
    const qreal w = box.width();
    const qreal h = box.height();
    painter.setBrush(Qt::white);  // label
    painter.drawRect(QRectF(box.left() + w * 0.2, box.top() + h * 0.5, w * 0.6, h * 0.45));
    painter.setBrush(QColor(200, 200, 210));  // shutter
    painter.drawRect(QRectF(box.left() + w * 0.25, box.top(), w * 0.5, h * 0.35));
}

}  // namespace

QIcon run()
{
    return drawn([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 70, 200));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawPath(rightArrow(QRectF(3, 3.5, 10, 9)));
    });
}

QIcon openFolder()
{
    return drawn([](QPainter& painter) {
        painter.setPen(QPen(QColor(150, 110, 0), 0.8));
        painter.setBrush(QColor(230, 190, 40));
        painter.drawRect(QRectF(1, 3, 6, 2));  // tab
        // The back is drawn before the lighter front, which overlaps it and slants to the right so
        // the folder looks open.
        painter.drawRect(QRectF(1, 5, 12, 9));  // back
        QPainterPath front;
        front.moveTo(3.5, 8);
        front.lineTo(15.5, 8);
        front.lineTo(13, 14);
        front.lineTo(1, 14);
        front.closeSubpath();
        painter.setBrush(QColor(250, 220, 90));
        painter.drawPath(front);
    });
}

QIcon floppyDisk()
{
    return drawn([](QPainter& painter) { drawDisk(painter, QRectF(1.5, 1.5, 13, 13)); });
}

QIcon exportDisk()
{
    return drawn([](QPainter& painter) {
        // A smaller disk in the top-left corner leaves room for the arrow, which overlaps its
        // lower right.
        drawDisk(painter, QRectF(0.5, 0.5, 11, 11));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 120));
        painter.drawPath(rightArrow(QRectF(6, 7, 9.5, 8.5)));
    });
}

QIcon dropDown()
{
    return drawn([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QPointF triangle[] = {QPointF(4, 6), QPointF(12, 6), QPointF(8, 10.5)};
        painter.drawPolygon(triangle, 3);
    });
}

}  // namespace glyphs
