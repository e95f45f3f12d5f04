/*
 * Paints the whole chart of one security from ChartLines into the panes a ChartGeometry lays out,
 * and formats the readout and event texts. paintChart first merges the slots in sight into pixel
 * columns and derives the price and volume scales. It then draws the value labels, date grid and
 * labels, candles and averages clipped to the price pane, and volumes clipped to theirs. After
 * those come the chips and indicator panes, event marks, pane borders, the crosshair and, last,
 * the readout lines.
 */
#include "chart/chart_painter.h"

#include "bridge/dates.h"
#include "bridge/text.h"

#include <QLocale>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace chart {
namespace {

const QColor gridColour(226, 226, 226);
const QColor textColour(60, 60, 60);
const QColor volumeColour(120, 120, 120);
const QColor markColour(210, 120, 0);
const QColor crosshairColour(90, 90, 90);
// Foreign investors, investment trusts, dealers: the colours brokers give them.
const QColor investorColours[] = {{30, 100, 220}, {230, 140, 0}, {160, 60, 190}};
const QColor totalColour(60, 60, 60);

QString price(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("—");
}

QString volume(double value)
{
    // Volumes are rounded to whole numbers and grouped with the separators of the Taiwan Chinese
    // locale.
    return QLocale(QLocale::Chinese, QLocale::Taiwan).toString(static_cast<qlonglong>(std::llround(value)));
}

QString signedNumber(double value, const QString& suffix = {})
{
    // Positive values get an explicit plus, negatives keep the minus QString::number gives them,
    // and zero gets no sign.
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

    // The first day with all four prices sets the open; later days only widen high and low and
    // move the close. Days (10, 12, 9, 11) and (11, 13, 10, 10), as open, high, low, close, give a
    // candle of 10, 13, 9, 10, which falls. A day missing any price still counts toward the
    // volume.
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
    // A column without a candle counts as not rising, so its volume bar takes the falling colour.
    bool rises() const { return candle && candle->rises(); }
};

std::vector<Column> columnsOf(const ChartGeometry& g, const std::vector<Day>& days)
{
    std::vector<Column> columns;
    // Reserves the smaller of the slots in sight and about one column per pixel of the price
    // pane's width.
    columns.reserve(std::min<std::size_t>(g.window.count(), static_cast<std::size_t>(g.price.width()) + 2));
    for (std::size_t slot = g.window.first(); slot < g.window.end(); ++slot) {
        const qreal x = g.xOf(slot);
        // A new column starts when a slot's x falls in a different whole pixel than the current
        // column's first slot. end is exclusive and moves forward with each slot taken.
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
    // Walks from the column's last slot back to its first, testing before decrementing so the
    // unsigned index never wraps.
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
    // When no price or average in sight has a value, low stays above high and the range falls back
    // to 0 to 1.
    return low <= high ? std::pair(low, high) : std::pair(0.0, 1.0);
}

double highestVolume(const std::vector<Column>& columns)
{
    // Starting at 1 keeps the volume scale's top above zero when no column has a volume.
    double high = 1;
    for (const Column& column : columns)
        high = std::max(high, column.volume.value_or(0));
    return high;
}

// Maps a pane's values to heights.
struct PaneScale {
    QRectF pane;
    ValueScale scale;
    // y grows downward, so a fraction of 0 maps to the pane's bottom and 1 to its top. valueAt
    // inverts the same mapping.
    qreal y(double value) const { return pane.bottom() - scale.fractionOf(value) * pane.height(); }
    double valueAt(qreal y) const { return scale.valueAt((pane.bottom() - y) / pane.height()); }
};

void paintValueLabels(QPainter& painter, const PaneScale& pane, const ChartGeometry& g, bool volumes)
{
    // Allows at most one tick per 1.4 lines of pane height, and at least one.
    const int most = std::max(1, static_cast<int>(pane.pane.height() / (1.4 * g.lineHeight)));
    // lastY starts at the largest qreal, so the first tick inside the pane is drawn.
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
    // Each label is given the width of a year and month, and the number of ticks allowed is how
    // many such labels fit across the price pane.
    const qreal labelWidth = painter.fontMetrics().horizontalAdvance("2023/10") + 12;
    const auto most = static_cast<std::size_t>(std::max<qreal>(g.price.width() / labelWidth, 1));
    const std::vector<DateTick> ticks = dateTicks(lines.series.days, g.window.first(), g.window.end(), most);
    for (const DateTick& tick : ticks) {
        const bool first = &tick == &ticks.front();
        // Grid lines sit at the left edge of the tick's slot, half a slot before its centre.
        const qreal x = g.xOf(tick.slot) - g.slotWidth() / 2;
        painter.setPen(gridColour);
        painter.drawLine(QPointF(x, g.price.top()), QPointF(x, g.price.bottom()));
        painter.drawLine(QPointF(x, g.volume.top()), QPointF(x, g.volume.bottom()));
        for (const QRectF& pane : {g.chips, g.indicator}) {
            if (!pane.isEmpty())
                painter.drawLine(QPointF(x, pane.top()), QPointF(x, pane.bottom()));
        }
        QFont font = painter.font();
        // January ticks are bold; the font is set back to normal after the loop so later text is
        // not bold.
        font.setBold(tick.month == 1);
        painter.setFont(font);
        painter.setPen(textColour);
        // A year begins with its number; the first label in sight names its year too.
        const QString text = tick.month == 1 ? QString::number(tick.year)
                             : first       ? QStringLiteral("%1/%2").arg(tick.year).arg(tick.month)
                                           : QStringLiteral("%1月").arg(tick.month);
        painter.drawText(QRectF(x + 2, g.dates.bottom() - g.lineHeight, labelWidth, g.lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    QFont font = painter.font();
    font.setBold(false);
    painter.setFont(font);
}

void paintCandles(QPainter& painter, const ChartGeometry& g, const PaneScale& prices, const std::vector<Column>& columns)
{
    // At least half a pixel on each side keeps a body visible when slots are narrower than a
    // pixel, and 0.35 of a slot leaves a gap between bodies.
    const qreal halfBody = std::max<qreal>(0.5, g.slotWidth() * 0.35);
    // Two passes, rising then falling, collect each colour's wicks and bodies so that each set is
    // drawn with one call instead of one per column.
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
            // A body is at least one pixel tall, so a day that opens and closes at the same price
            // still shows.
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
        // A run of a single point is not drawn, so a value with no neighbour in sight leaves no
        // mark.
        if (run.size() > 1)
            painter.drawPolyline(run);
        run.clear();
    };
    for (const Column& column : columns) {
        // A column takes the latest value among its days, so a line across merged slots follows
        // the last day of each pixel.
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
        // Volume bars take their column's candle colour, lightened.
        painter.setBrush(QColor(rising ? rise : fall).lighter(150));
        painter.drawRects(bars);
    }
    painter.setBrush(Qt::NoBrush);
    // The volume average is drawn over the bars on the same scale.
    paintLine(painter, volumes, lines.volumeAverage, columns, volumeColour);
}

// Shares as lots (張), as Taiwan's charts count what investors traded.
double lots(const std::optional<double>& shares)
{
    // Divides shares by 1000; a missing value counts as zero.
    return shares.value_or(0) / 1000;
}

// What one column of the institutional pane draws: each investor's net in
// lots, summed over the column's days, and their total.
struct Flows {
    std::array<double, 3> investors{};
    // Stays empty unless some day of the column has a total, so the total line joins only the
    // columns that have one.
    std::optional<double> total;
};

Flows flowsOf(const ChartLines& lines, const Column& column)
{
    Flows flows;
    for (std::size_t slot = column.first; slot < column.end; ++slot) {
        const DayChips& day = lines.chips[slot];
        flows.investors[0] += lots(day.foreignNet);
        flows.investors[1] += lots(day.trustNet);
        flows.investors[2] += lots(day.dealerNet);
        if (day.institutionalNet)
            flows.total = flows.total.value_or(0) + lots(day.institutionalNet);
    }
    return flows;
}

// Each investor's net a colour, buying stacked above the zero line and
// selling below it, with the total as a line.
void paintInstitutional(QPainter& painter, const ChartGeometry& g, const std::vector<Column>& columns,
                        const ChartLines& lines)
{
    std::vector<Flows> flows;
    // Both bounds start at zero, so the zero line always lies within the scale.
    double low = 0;
    double high = 0;
    for (const Column& column : columns) {
        const Flows& each = flows.emplace_back(flowsOf(lines, column));
        double bought = 0;
        double sold = 0;
        for (const double net : each.investors)
            (net > 0 ? bought : sold) += net;
        low = std::min({low, sold, each.total.value_or(0)});
        high = std::max({high, bought, each.total.value_or(0)});
    }
    // A range with no width is widened by one so the scale keeps a height.
    const PaneScale pane{g.chips, ValueScale(low, high > low ? high : low + 1, false)};
    paintValueLabels(painter, pane, g, true);
    // The clip set here is undone by the restore in paintChips.
    painter.setClipRect(g.chips);
    const qreal halfBar = std::max<qreal>(0.5, g.slotWidth() * 0.35);
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        double above = 0;
        double under = 0;
        for (std::size_t investor = 0; investor < 3; ++investor) {
            const double net = flows[i].investors[investor];
            // Each investor's bar starts where the previous one of the same sign ended. With
            // foreign +300, trust -50 and dealer +20 lots, foreign fills 0 to 300, trust 0 to -50,
            // and dealer 300 to 320.
            double& base = net > 0 ? above : under;
            const qreal from = pane.y(base);
            base += net;
            painter.fillRect(QRectF(QPointF(columns[i].x - halfBar, from), QPointF(columns[i].x + halfBar, pane.y(base)))
                                 .normalized(),
                             investorColours[investor]);
        }
    }
    painter.setPen(QPen(totalColour, 1));
    QPolygonF total;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (flows[i].total)
            total.append(QPointF(columns[i].x, pane.y(*flows[i].total)));
    }
    painter.drawPolyline(total);
}

// The margin balance (buying on credit) red and the short balance green,
// each on a scale of its own, the labels the margin's.
void paintMargin(QPainter& painter, const ChartGeometry& g, const std::vector<Column>& columns, const ChartLines& lines)
{
    // The vector is sized to every slot but filled only for the slots in sight; the rest stay
    // empty.
    const auto balances = [&](auto member) {
        SlotValues values(lines.chips.size());
        for (std::size_t slot = g.window.first(); slot < g.window.end(); ++slot)
            values[slot] = lines.chips[slot].*member;
        return values;
    };
    const auto scaleOf = [&](const SlotValues& values) {
        double low = std::numeric_limits<double>::max();
        // high starts at zero, so a window without balances leaves low above high and falls back
        // to 0 to 1.
        double high = 0;
        for (std::size_t slot = g.window.first(); slot < g.window.end(); ++slot) {
            if (values[slot]) {
                low = std::min(low, *values[slot]);
                high = std::max(high, *values[slot]);
            }
        }
        return low <= high ? PaneScale{g.chips, ValueScale(low, high > low ? high : low + 1, false)}
                           : PaneScale{g.chips, ValueScale(0, 1, false)};
    };
    const SlotValues margin = balances(&DayChips::marginBalance);
    const SlotValues shortBalance = balances(&DayChips::shortBalance);
    const PaneScale marginScale = scaleOf(margin);
    paintValueLabels(painter, marginScale, g, true);
    painter.setClipRect(g.chips);
    painter.setRenderHint(QPainter::Antialiasing);
    paintLine(painter, marginScale, margin, columns, rise);
    // The short balance is drawn on its own scale, so its line matches the margin line in shape
    // only, not in level.
    paintLine(painter, scaleOf(shortBalance), shortBalance, columns, fall);
}

// The indicator's lines in the pane at the bottom: KD's and RSI's on a
// scale of 0 to 100 with the usual 20 and 80 marked, MACD's around zero
// with OSC as bars, red above and green below.
struct IndicatorLine {
    const SlotValues* values;
    QString name;
    QColor colour;
};

std::vector<IndicatorLine> indicatorLines(const Indicators& indicators, IndicatorPane pane)
{
    switch (pane) {
    case IndicatorPane::Kd:
        // The returned entries point into indicators, so they stay valid only as long as it does.
        return {{&indicators.k, "K", averageColour(0)}, {&indicators.d, "D", averageColour(1)}};
    case IndicatorPane::Macd:
        return {{&indicators.dif, "DIF", averageColour(0)}, {&indicators.macd, "MACD", averageColour(1)},
                {&indicators.osc, "OSC", totalColour}};
    case IndicatorPane::Rsi:
        return {{&indicators.rsi6, "RSI6", averageColour(0)}, {&indicators.rsi12, "RSI12", averageColour(1)}};
    case IndicatorPane::None:
        break;
    }
    return {};
}

void paintIndicator(QPainter& painter, const ChartGeometry& g, const std::vector<Column>& columns, const ChartLines& lines,
                    IndicatorPane pane)
{
    if (g.indicator.isEmpty() || !lines.indicators)
        return;
    const std::vector<IndicatorLine> shown = indicatorLines(*lines.indicators, pane);
    double low = 0;
    double high = 100;
    // KD and RSI keep a fixed range of 0 to 100. MACD's range comes from its three lines over the
    // slots in sight and starts at zero so zero is inside it; a missing value counts as zero.
    if (pane == IndicatorPane::Macd) {
        low = high = 0;
        for (const IndicatorLine& line : shown) {
            for (std::size_t slot = g.window.first(); slot < g.window.end(); ++slot) {
                low = std::min(low, (*line.values)[slot].value_or(0));
                high = std::max(high, (*line.values)[slot].value_or(0));
            }
        }
    }
    const PaneScale scale{g.indicator, ValueScale(low, high > low ? high : low + 1, false)};
    paintValueLabels(painter, scale, g, false);
    painter.save();
    painter.setClipRect(g.indicator);
    if (pane == IndicatorPane::Macd) {
        const qreal halfBar = std::max<qreal>(0.5, g.slotWidth() * 0.35);
        for (const Column& column : columns) {
            // OSC is drawn as bars from the zero line, coloured by sign, and is skipped among the
            // lines below.
            if (const auto osc = lastOf(lines.indicators->osc, column)) {
                painter.fillRect(QRectF(QPointF(column.x - halfBar, scale.y(0)), QPointF(column.x + halfBar, scale.y(*osc)))
                                     .normalized(),
                                 *osc >= 0 ? rise : fall);
            }
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const IndicatorLine& line : shown) {
        if (line.values != &lines.indicators->osc)
            paintLine(painter, scale, *line.values, columns, line.colour);
    }
    // Restoring before the border lets it be drawn unclipped and without antialiasing.
    painter.restore();
    painter.setPen(gridColour.darker(130));
    painter.drawRect(g.indicator);
}

void paintChips(QPainter& painter, const ChartGeometry& g, const std::vector<Column>& columns, const ChartLines& lines,
                ChipsPane pane)
{
    if (g.chips.isEmpty())
        return;
    painter.save();
    // Without collected chips the pane stays blank, but its border and legend are still drawn.
    if (!lines.chips.empty()) {
        if (pane == ChipsPane::Institutional)
            paintInstitutional(painter, g, columns, lines);
        else
            paintMargin(painter, g, columns, lines);
    }
    painter.restore();
    painter.setPen(gridColour.darker(130));
    painter.drawRect(g.chips);
    const std::vector<std::pair<QString, QColor>> legend =
        pane == ChipsPane::Institutional
            ? std::vector<std::pair<QString, QColor>>{{"三大法人（張）", textColour}, {"外資", investorColours[0]},
                                                      {"投信", investorColours[1]}, {"自營商", investorColours[2]},
                                                      {"合計", totalColour}}
            : std::vector<std::pair<QString, QColor>>{{"融資餘額（張）", rise}, {"融券餘額（張）", fall}};
    qreal x = g.chips.left() + 4;
    for (const auto& [text, colour] : legend) {
        const qreal width = painter.fontMetrics().horizontalAdvance(text) + 8;
        // The legend stays readable over the bars.
        painter.fillRect(QRectF(x - 2, g.chips.top() + 1, width, g.lineHeight), QColor(255, 255, 255, 200));
        painter.setPen(colour);
        painter.drawText(QRectF(x, g.chips.top() + 1, width, g.lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width;
    }
}

void paintMarks(QPainter& painter, const ChartGeometry& g, const ChartLines& lines)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(markColour);
    for (const EventMark& mark : lines.marks) {
        // Only marks on slots in sight are drawn, as small triangles pointing up from the top of
        // the dates strip.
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
    // A QRectF left empty has a bottom of 0, so the max reaches the lowest pane that exists.
    painter.drawLine(QPointF(x, g.price.top()), QPointF(x, std::max({g.volume.bottom(), g.chips.bottom(), g.indicator.bottom()})));
    const Day& day = lines.series.days[*crosshair.slot];
    // The keys give no height: the line follows the day's close.
    const qreal y = crosshair.y.value_or(day.close ? prices.y(*day.close) : -1);
    const qreal labelWidth = painter.fontMetrics().horizontalAdvance("0,000,000") + 6;
    // Containment is tested at each pane's centre x, so only the height decides which pane the tag
    // reads its value from.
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
    // The date tag is centred under the line but clamped to stay inside the dates strip.
    const qreal left = std::clamp(x - dateWidth / 2, g.dates.left(), g.dates.right() - dateWidth);
    paintTag(painter, QRectF(left, g.dates.bottom() - g.lineHeight, dateWidth, g.lineHeight), date);
}

// A piece of the chips line: buying red, selling green, as the prices.
struct ChipsPart {
    QString text;
    QColor colour;
};

std::vector<ChipsPart> chipsParts(const ChartLines& lines, std::size_t slot)
{
    if (lines.chips.empty())
        return {};
    const DayChips& day = lines.chips[slot];
    std::vector<ChipsPart> parts;
    const auto flow = [&](const char* name, const std::optional<double>& shares) {
        if (!shares)
            return;
        const double net = lots(shares);
        // Nets are shown in lots, with a plus when positive. Buying takes the rise colour, selling
        // the fall colour, and zero the plain text colour.
        parts.push_back({QStringLiteral("%1 %2%3").arg(name, net > 0 ? "+" : "", volume(net)),
                         net > 0 ? rise : net < 0 ? fall : textColour});
    };
    const auto figure = [&](const char* name, const std::optional<double>& value, const char* suffix = "") {
        if (value)
            parts.push_back({QStringLiteral("%1 %2%3").arg(name, QString::number(*value, 'f', 2), suffix), textColour});
    };
    flow("外資", day.foreignNet);
    flow("投信", day.trustNet);
    flow("自營商", day.dealerNet);
    flow("合計", day.institutionalNet);
    // Balances are printed as stored, without the division by 1000 the flows get.
    if (day.marginBalance)
        parts.push_back({"融資 " + volume(*day.marginBalance), rise});
    if (day.shortBalance)
        parts.push_back({"融券 " + volume(*day.shortBalance), fall});
    figure("本益比", day.peRatio);
    figure("殖利率", day.dividendYield, "%");
    figure("淨值比", day.pbRatio);
    return parts;
}

// The day's numbers on the first line, the averages' values on the second,
// the day's chips on the third.
void paintReadout(QPainter& painter, const ChartGeometry& g, const ChartLines& lines, IndicatorPane pane, std::size_t slot)
{
    painter.setPen(textColour);
    painter.drawText(QRectF(g.readout.left(), g.readout.top(), g.readout.width(), g.lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, readoutText(lines, slot));
    qreal x = g.readout.left();
    const auto write = [&](const QString& text, const QColor& colour) {
        painter.setPen(colour);
        // Each piece of the second line starts where the previous one's text ended, plus a gap.
        painter.drawText(QPointF(x, g.readout.top() + g.lineHeight + painter.fontMetrics().ascent()), text);
        x += painter.fontMetrics().horizontalAdvance(text) + 14;
    };
    for (std::size_t i = 0; i < lines.averages.size(); ++i)
        write(QStringLiteral("MA%1 %2").arg(lines.averagePeriods[i]).arg(price(lines.averages[i][slot])), averageColour(i));
    write(QStringLiteral("量MA%1 %2").arg(volumeAveragePeriod).arg(lines.volumeAverage[slot] ? volume(*lines.volumeAverage[slot]) : "—"),
          volumeColour);
    if (lines.indicators) {
        for (const IndicatorLine& line : indicatorLines(*lines.indicators, pane))
            write(line.name + " " + price((*line.values)[slot]), line.colour);
    }
    x = g.readout.left();
    const qreal third = g.readout.top() + 2 * g.lineHeight + painter.fontMetrics().ascent();
    for (const ChipsPart& part : chipsParts(lines, slot)) {
        painter.setPen(part.colour);
        painter.drawText(QPointF(x, third), part.text);
        x += painter.fontMetrics().horizontalAdvance(part.text) + 10;
    }
}

}  // namespace

QColor averageColour(std::size_t index)
{
    static const QColor colours[] = {{230, 140, 0}, {30, 100, 220}, {160, 60, 190}, {0, 150, 150}, {140, 90, 40}, {120, 120, 120}};
    // Colours repeat after six averages: index 7 takes the second colour.
    return colours[index % std::size(colours)];
}

QString readoutText(const ChartLines& lines, std::size_t slot)
{
    const Day& day = lines.series.days[slot];
    const DayChange change = readoutChange(lines, slot);
    const QString changeText = change.change ? signedNumber(*change.change) : QStringLiteral("—");
    const QString percentText = change.percent ? " (" + signedNumber(*change.percent, "%") + ")" : QString();
    // The separators are full-width spaces, and a missing open, high, low, close or volume shows
    // as a dash.
    return QStringLiteral("%1　開 %2　高 %3　低 %4　收 %5　漲跌 %6%7　量 %8")
        .arg(dateText(day.date), price(day.open), price(day.high), price(day.low), price(day.close), changeText,
             percentText, day.volume ? volume(*day.volume) : QStringLiteral("—"));
}

QString chipsReadoutText(const ChartLines& lines, std::size_t slot)
{
    QStringList texts;
    for (const ChipsPart& part : chipsParts(lines, slot))
        texts << part.text;
    return texts.join(u'　');
}

QString eventText(const PriceEvent& event)
{
    return QStringLiteral("%1 %2\n前收盤 %3　參考價 %4")
        .arg(dateText(event.date), bridge::screenText(event.kind), price(event.closeBefore), price(event.reference));
}

void paintChart(QPainter& painter, const ChartGeometry& g, const ChartLines& lines, const ChartSettings& settings,
                const Crosshair& crosshair)
{
    // Nothing is drawn when there are no days or the price pane is under one pixel tall.
    if (lines.series.days.empty() || g.price.height() < 1)
        return;
    const std::vector<Column> columns = columnsOf(g, lines.series.days);
    const auto [low, high] = priceRange(lines, g.window);
    const PaneScale prices{g.price, ValueScale(low, high, settings.logScale)};
    const PaneScale volumes{g.volume, ValueScale(0, highestVolume(columns) / 1.05, false)};
    // Value labels and date grid lines come first so candles, lines and bars are drawn over them.
    paintValueLabels(painter, prices, g, false);
    paintValueLabels(painter, volumes, g, true);
    paintDates(painter, g, lines);
    // One save covers both clips, first prices and then volumes; the restore leaves the later
    // panes unclipped.
    painter.save();
    painter.setClipRect(g.price);
    paintCandles(painter, g, prices, columns);
    // Antialiasing is turned on after the candles, so the candles are drawn without it. The
    // averages and all volume drawing use it until the restore.
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < lines.averages.size(); ++i)
        paintLine(painter, prices, lines.averages[i], columns, averageColour(i));
    painter.setClipRect(g.volume);
    paintVolumes(painter, g, volumes, lines, columns);
    painter.restore();
    paintChips(painter, g, columns, lines, settings.chipsPane);
    paintIndicator(painter, g, columns, lines, settings.indicatorPane);
    paintMarks(painter, g, lines);
    painter.setPen(gridColour.darker(130));
    painter.drawRect(g.price);
    painter.drawRect(g.volume);
    // The crosshair comes after the borders, so its lines and tags lie on top.
    paintCrosshair(painter, g, prices, volumes, lines, crosshair);
    // Without a crosshair slot the readout shows the last slot in sight.
    paintReadout(painter, g, lines, settings.indicatorPane, crosshair.slot.value_or(g.window.end() - 1));
}

}  // namespace chart
