#pragma once

#include "chart/slot_axis.h"

#include <QFontMetricsF>
#include <QRectF>

#include <cstddef>

namespace chart {

// Where each part of the chart goes in its area, and which x each slot in
// sight takes: the readout lines on top, the prices, the volume, the pane
// of the day's chips when one is chosen, the dates below, and the value
// labels on the right.
struct ChartGeometry {
    QRectF readout;  // the day's numbers, the averages' legend, and the day's chips when collected
    QRectF price;
    QRectF volume;
    QRectF chips;      // empty without a chips pane
    QRectF indicator;  // empty without an indicator pane
    QRectF dates;    // the date labels, with the event marks along its top
    qreal lineHeight = 0;
    SlotWindow window;

    qreal slotWidth() const { return price.width() / static_cast<qreal>(std::max<std::size_t>(window.count(), 1)); }
    qreal xOf(std::size_t slot) const;
    // The slot in sight under x, the nearest when x is beside the panes.
    std::size_t slotAt(qreal x) const;
};

// What the chart shows besides prices and volume.
struct ChartParts {
    bool chipsPane = false;
    bool indicatorPane = false;
    int readoutLines = 2;
};

ChartGeometry geometryOf(const QRectF& area, const QFontMetricsF& metrics, const SlotWindow& window, ChartParts parts = {});

// How many slots fit in a plot width at a readable candle width.
std::size_t slotsThatFit(qreal plotWidth);

}  // namespace chart
