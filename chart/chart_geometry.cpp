#include "chart/chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace chart {

qreal ChartGeometry::xOf(std::size_t slot) const
{
    return price.left() + (static_cast<qreal>(slot) - static_cast<qreal>(window.first()) + 0.5) * slotWidth();
}

std::size_t ChartGeometry::slotAt(qreal x) const
{
    const auto offset = static_cast<std::ptrdiff_t>(std::floor((x - price.left()) / slotWidth()));
    const auto last = static_cast<std::ptrdiff_t>(std::max<std::size_t>(window.count(), 1)) - 1;
    return window.first() + static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(offset, 0, last));
}

ChartGeometry geometryOf(const QRectF& area, const QFontMetricsF& metrics, const SlotWindow& window, ChartParts parts)
{
    ChartGeometry g;
    g.window = window;
    g.lineHeight = std::ceil(metrics.height()) + 2;
    const qreal axisWidth = metrics.horizontalAdvance("0,000,000") + 10;
    const qreal markRoom = 7;
    const qreal left = area.left() + 4;
    const qreal right = area.right() - axisWidth;
    g.readout = QRectF(left, area.top(), area.width() - 8, parts.readoutLines * g.lineHeight);
    g.dates = QRectF(left, area.bottom() - g.lineHeight - markRoom, right - left, g.lineHeight + markRoom);
    const qreal top = g.readout.bottom() + 2;
    const qreal panes = std::max<qreal>(g.dates.top() - top - 4, 0);
    // The panes under the prices (the volume, then those chosen) take a
    // quarter each with one, less with more, but never less than they need to read.
    std::vector<QRectF*> lowerPanes{&g.volume};
    if (parts.chipsPane)
        lowerPanes.push_back(&g.chips);
    if (parts.indicatorPane)
        lowerPanes.push_back(&g.indicator);
    const auto count = static_cast<qreal>(lowerPanes.size());
    const qreal lower = std::min(panes / (count + 1), std::max(panes / (count + 3), 3 * g.lineHeight));
    g.price = QRectF(left, top, right - left, panes - count * lower);
    qreal paneTop = g.price.bottom();
    for (QRectF* pane : lowerPanes) {
        *pane = QRectF(left, paneTop + 4, right - left, lower - 4);
        paneTop = pane->bottom();
    }
    return g;
}

std::size_t slotsThatFit(qreal plotWidth)
{
    constexpr qreal readableSlot = 3;  // a body of 2 pixels and a gap: a year in a window of 800
    return static_cast<std::size_t>(std::max<qreal>(plotWidth / readableSlot, 0));
}

}  // namespace chart
