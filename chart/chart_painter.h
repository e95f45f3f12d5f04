#pragma once

#include "chart/chart_geometry.h"
#include "chart/chart_lines.h"

#include <QColor>
#include <QPainter>
#include <QString>

#include <optional>

namespace chart {

inline const QColor rise(220, 0, 0);
inline const QColor fall(0, 140, 0);

// Where the pointer or the keys put the crosshair: a slot, and a height when
// the pointer gives one (the keys follow the day's close).
struct Crosshair {
    std::optional<std::size_t> slot;
    std::optional<qreal> y;
};

// The numbers of one day, as the readout line tells them.
QString readoutText(const ChartLines& lines, std::size_t slot);
// The day's chips, as the third readout line tells them; empty for a day without.
QString chipsReadoutText(const ChartLines& lines, std::size_t slot);
// What a mark tells when hovered.
QString eventText(const PriceEvent& event);
QColor averageColour(std::size_t index);

// Paints everything of the days in the geometry's window, and nothing else:
// the cost follows the days in sight, not the days of the series.
void paintChart(QPainter& painter, const ChartGeometry& geometry, const ChartLines& lines, const ChartSettings& settings,
                const Crosshair& crosshair);

}  // namespace chart
