#include "chart/chart_painter.h"

#include "bridge/dates.h"
#include "bridge/text.h"

#include <QLocale>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chart {
namespace {

const QColor gridColour(226, 226, 226);
const QColor textColour(60, 60, 60);
const QColor volumeColour(120, 120, 120);
const QColor markColour(210, 120, 0);
const QColor crosshairColour(90, 90, 90);

QString price(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("—");
}

QString volume(double value)
{
    return QLocale(QLocale::Chinese, QLocale::Taiwan).toString(static_cast<qlonglong>(std::llround(value)));
}

QString signedNumber(double value, const QString& suffix = {})
{
    return (value > 0 ? "+" : "") + QString::number(value, 'f', 2) + suffix;
}

QString dateText(std::chrono::sys_days day)
{
    return bridge::toQDate(day).toString(u"yyyy/M/d");
}

struct Candle {
    double open;
    double high;
    double low;
    double close;
    bool rises() const { return close >= open; }  // a rise closes at or above its open
};

// Slots that fall on one pixel column are drawn as one, so that years of
// days in sight cost what the screen's width costs, not what the days do:
// one candle (the first open, the last close, the extremes between) and the
// highest volume.
struct Column {
    std::size_t first;
    std::size_t end;
    qreal x;
    std::optional<Candle> candle;
    std::optional<double> volume;

    void take(const Day& day)
    {
        if (day.volume)
            volume = std::max(volume.value_or(0), *day.volume);
        if (!day.open || !day.high || !day.low || !day.close)
            return;
        if (!candle)
            candle = Candle{*day.open, *day.high, *day.low, *day.close};
        candle->high = std::max(candle->high, *day.high);
        candle->low = std::min(candle->low, *day.low);
        candle->close = *day.close;
    }
    bool rises() const { return candle && candle->rises(); }
};

std::vector<Column> columnsOf(const ChartGeometry& g, const std::vector<Day>& days)
{
    std::vector<Column> columns;
    columns.reserve(std::min<std::size_t>(g.window.count(), static_cast<std::size_t>(g.price.width()) + 2));
    for (std::size_t slot = g.window.first(); slot < g.window.end(); ++slot) {
        const qreal x = g.xOf(slot);
        if (columns.empty() || std::floor(x) != std::floor(columns.back().x))
            columns.push_back({slot, slot, x, std::nullopt, std::nullopt});
        columns.back().end = slot + 1;
        columns.back().take(days[slot]);
    }
    return columns;
}

// The latest value of the column's days.
std::optional<double> lastOf(const SlotValues& values, const Column& column)
{
    for (std::size_t slot = column.end; slot-- > column.first;) {
        if (values[slot])
            return values[slot];
    }
    return std::nullopt;
}

// The lowest and highest price the days in sight reach, the averages included.
std::pair<double, double> priceRange(const ChartLines& lines, const SlotWindow& window)
{
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    const auto take = [&](const std::optional<double>& value) {
        if (value) {
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
    };
    for (std::size_t slot = window.first(); slot < window.end(); ++slot) {
        const Day& day = lines.series.days[slot];
        for (const auto* value : {&day.open, &day.high, &day.low, &day.close})
            take(*value);
        for (const SlotValues& average : lines.averages)
            take(average[slot]);
    }
    return low <= high ? std::pair(low, high) : std::pair(0.0, 1.0);
}

double highestVolume(const std::vector<Column>& columns)
{
    double high = 1;
    for (const Column& column : columns)
        high = std::max(high, column.volume.value_or(0));
    return high;
}

// Maps a pane's values to heights.
struct PaneScale {
    QRectF pane;
    ValueScale scale;
    qreal y(double value) const { return pane.bottom() - scale.fractionOf(value) * pane.height(); }
    double valueAt(qreal y) const { return scale.valueAt((pane.bottom() - y) / pane.height()); }
};

void paintValueLabels(QPainter& painter, const PaneScale& pane, const ChartGeometry& g, bool volumes)
{
    const int most = std::max(1, static_cast<int>(pane.pane.height() / (1.4 * g.lineHeight)));
    qreal lastY = std::numeric_limits<qreal>::max();
    for (const double value : niceTicks(pane.scale.low(), pane.scale.high(), most)) {
        const qreal y = pane.y(value);
        // On a log scale round steps crowd at the bottom: keep those a line apart.
        if (lastY - y < g.lineHeight || y < pane.pane.top() || y > pane.pane.bottom())
            continue;
        lastY = y;
        painter.setPen(gridColour);
        painter.drawLine(QPointF(pane.pane.left(), y), QPointF(pane.pane.right(), y));
        painter.setPen(textColour);
        painter.drawText(QRectF(pane.pane.right() + 4, y - g.lineHeight / 2, 200, g.lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, volumes ? volume(value) : QString::number(value));
    }
}

void paintDates(QPainter& painter, const ChartGeometry& g, const ChartLines& lines)
{
    const qreal labelWidth = painter.fontMetrics().horizontalAdvance("2023/10") + 12;
    const auto most = static_cast<std::size_t>(std::max<qreal>(g.price.width() / labelWidth, 1));
    const std::vector<DateTick> ticks = dateTicks(lines.series.days, g.window.first(), g.window.end(), most);
    for (const DateTick& tick : ticks) {
        const qreal x = g.xOf(tick.slot) - g.slotWidth() / 2;
        painter.setPen(gridColour);
        painter.drawLine(QPointF(x, g.price.top()), QPointF(x, g.price.bottom()));
        painter.drawLine(QPointF(x, g.volume.top()), QPointF(x, g.volume.bottom()));
        QFont font = painter.font();
        font.setBold(tick.month == 1);
        painter.setFont(font);
        painter.setPen(textColour);
        const QString text = tick.month == 1 ? QString::number(tick.year) : QStringLiteral("%1月").arg(tick.month);
        painter.drawText(QRectF(x + 2, g.dates.bottom() - g.lineHeight, labelWidth, g.lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    QFont font = painter.font();
    font.setBold(false);
    painter.setFont(font);
}

void paintCandles(QPainter& painter, const ChartGeometry& g, const PaneScale& prices, const std::vector<Column>& columns)
{
    const qreal halfBody = std::max<qreal>(0.5, g.slotWidth() * 0.35);
    for (const bool rising : {true, false}) {
        QVector<QLineF> wicks;
        QVector<QRectF> bodies;
        for (const Column& column : columns) {
            if (!column.candle || column.rises() != rising)
                continue;
            const Candle& candle = *column.candle;
            wicks.append(QLineF(column.x, prices.y(candle.high), column.x, prices.y(candle.low)));
            const qreal top = std::min(prices.y(candle.open), prices.y(candle.close));
            const qreal bottom = std::max(prices.y(candle.open), prices.y(candle.close));
            bodies.append(QRectF(column.x - halfBody, top, 2 * halfBody, std::max<qreal>(bottom - top, 1)));
        }
        const QColor& colour = rising ? rise : fall;
        painter.setPen(colour);
        painter.drawLines(wicks);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRects(bodies);
        painter.setBrush(Qt::NoBrush);
    }
}

// A line through the values in sight, broken where a day has none.
void paintLine(QPainter& painter, const PaneScale& pane, const SlotValues& values, const std::vector<Column>& columns,
               const QColor& colour)
{
    painter.setPen(QPen(colour, 1));
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() > 1)
            painter.drawPolyline(run);
        run.clear();
    };
    for (const Column& column : columns) {
        if (const auto value = lastOf(values, column))
            run.append(QPointF(column.x, pane.y(*value)));
        else
            flush();
    }
    flush();
}

void paintVolumes(QPainter& painter, const ChartGeometry& g, const PaneScale& volumes, const ChartLines& lines,
                  const std::vector<Column>& columns)
{
    const qreal halfBar = std::max<qreal>(0.5, g.slotWidth() * 0.35);
    for (const bool rising : {true, false}) {
        QVector<QRectF> bars;
        for (const Column& column : columns) {
            if (column.volume && column.rises() == rising) {
                const qreal top = volumes.y(*column.volume);
                bars.append(QRectF(column.x - halfBar, top, 2 * halfBar, volumes.pane.bottom() - top));
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(rising ? rise : fall).lighter(150));
        painter.drawRects(bars);
    }
    painter.setBrush(Qt::NoBrush);
    paintLine(painter, volumes, lines.volumeAverage, columns, volumeColour);
}

void paintMarks(QPainter& painter, const ChartGeometry& g, const ChartLines& lines)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(markColour);
    for (const EventMark& mark : lines.marks) {
        if (mark.slot < g.window.first() || mark.slot >= g.window.end())
            continue;
        const qreal x = g.xOf(mark.slot);
        const qreal top = g.dates.top() + 1;
        const QPointF triangle[] = {{x, top}, {x - 4, top + 6}, {x + 4, top + 6}};
        painter.drawPolygon(triangle, 3);
    }
    painter.setBrush(Qt::NoBrush);
}

// A label on the value axis, or under the dates, that the crosshair carries.
void paintTag(QPainter& painter, const QRectF& box, const QString& text)
{
    painter.fillRect(box, crosshairColour);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void paintCrosshair(QPainter& painter, const ChartGeometry& g, const PaneScale& prices, const PaneScale& volumes,
                    const ChartLines& lines, const Crosshair& crosshair)
{
    if (!crosshair.slot || *crosshair.slot < g.window.first() || *crosshair.slot >= g.window.end())
        return;
    const qreal x = g.xOf(*crosshair.slot);
    painter.setPen(QPen(crosshairColour, 1, Qt::DashLine));
    painter.drawLine(QPointF(x, g.price.top()), QPointF(x, g.volume.bottom()));
    const Day& day = lines.series.days[*crosshair.slot];
    // The keys give no height: the line follows the day's close.
    const qreal y = crosshair.y.value_or(day.close ? prices.y(*day.close) : -1);
    const qreal labelWidth = painter.fontMetrics().horizontalAdvance("0,000,000") + 6;
    const bool inPrices = g.price.contains(g.price.center().x(), y);
    if (inPrices || g.volume.contains(g.volume.center().x(), y)) {
        painter.setPen(QPen(crosshairColour, 1, Qt::DashLine));
        painter.drawLine(QPointF(g.price.left(), y), QPointF(g.price.right(), y));
        const double value = (inPrices ? prices : volumes).valueAt(y);
        paintTag(painter, QRectF(g.price.right() + 1, y - g.lineHeight / 2, labelWidth, g.lineHeight),
                 inPrices ? QString::number(value, 'f', 2) : volume(value));
    }
    const QString date = dateText(day.date);
    const qreal dateWidth = painter.fontMetrics().horizontalAdvance(date) + 8;
    const qreal left = std::clamp(x - dateWidth / 2, g.dates.left(), g.dates.right() - dateWidth);
    paintTag(painter, QRectF(left, g.dates.bottom() - g.lineHeight, dateWidth, g.lineHeight), date);
}

// The day's numbers on the first line, the averages' values on the second.
void paintReadout(QPainter& painter, const ChartGeometry& g, const ChartLines& lines, std::size_t slot)
{
    painter.setPen(textColour);
    painter.drawText(QRectF(g.readout.left(), g.readout.top(), g.readout.width(), g.lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, readoutText(lines, slot));
    qreal x = g.readout.left();
    const auto write = [&](const QString& text, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(QPointF(x, g.readout.top() + g.lineHeight + painter.fontMetrics().ascent()), text);
        x += painter.fontMetrics().horizontalAdvance(text) + 14;
    };
    for (std::size_t i = 0; i < lines.averages.size(); ++i)
        write(QStringLiteral("MA%1 %2").arg(lines.averagePeriods[i]).arg(price(lines.averages[i][slot])), averageColour(i));
    write(QStringLiteral("量MA%1 %2").arg(volumeAveragePeriod).arg(lines.volumeAverage[slot] ? volume(*lines.volumeAverage[slot]) : "—"),
          volumeColour);
}

}  // namespace

QColor averageColour(std::size_t index)
{
    static const QColor colours[] = {{230, 140, 0}, {30, 100, 220}, {160, 60, 190}, {0, 150, 150}, {140, 90, 40}, {120, 120, 120}};
    return colours[index % std::size(colours)];
}

QString readoutText(const ChartLines& lines, std::size_t slot)
{
    const Day& day = lines.series.days[slot];
    const DayChange change = changeOf(lines.series.days, slot);
    const QString changeText = change.change ? signedNumber(*change.change) : QStringLiteral("—");
    const QString percentText = change.percent ? " (" + signedNumber(*change.percent, "%") + ")" : QString();
    return QStringLiteral("%1　開 %2　高 %3　低 %4　收 %5　漲跌 %6%7　量 %8")
        .arg(dateText(day.date), price(day.open), price(day.high), price(day.low), price(day.close), changeText,
             percentText, day.volume ? volume(*day.volume) : QStringLiteral("—"));
}

QString eventText(const PriceEvent& event)
{
    return QStringLiteral("%1 %2\n前收盤 %3　參考價 %4")
        .arg(dateText(event.date), bridge::screenText(event.kind), price(event.closeBefore), price(event.reference));
}

void paintChart(QPainter& painter, const ChartGeometry& g, const ChartLines& lines, bool logScale,
                const Crosshair& crosshair)
{
    if (lines.series.days.empty() || g.price.height() < 1)
        return;
    const std::vector<Column> columns = columnsOf(g, lines.series.days);
    const auto [low, high] = priceRange(lines, g.window);
    const PaneScale prices{g.price, ValueScale(low, high, logScale)};
    const PaneScale volumes{g.volume, ValueScale(0, highestVolume(columns) / 1.05, false)};
    paintValueLabels(painter, prices, g, false);
    paintValueLabels(painter, volumes, g, true);
    paintDates(painter, g, lines);
    painter.save();
    painter.setClipRect(g.price);
    paintCandles(painter, g, prices, columns);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < lines.averages.size(); ++i)
        paintLine(painter, prices, lines.averages[i], columns, averageColour(i));
    painter.setClipRect(g.volume);
    paintVolumes(painter, g, volumes, lines, columns);
    painter.restore();
    paintMarks(painter, g, lines);
    painter.setPen(gridColour.darker(130));
    painter.drawRect(g.price);
    painter.drawRect(g.volume);
    paintCrosshair(painter, g, prices, volumes, lines, crosshair);
    paintReadout(painter, g, lines, crosshair.slot.value_or(g.window.end() - 1));
}

}  // namespace chart
