#include "chart/price_chart.h"

#include "bridge/text.h"
#include "tables/atomic_file.h"
#include "tables/trade_tables.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QPainter>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <limits>

namespace chart {
namespace {

const QColor rise(255, 0, 0);
const QColor fall(0, 128, 0);

// Noon of the day in UTC: the same date wherever the axis shows it, and plain
// arithmetic where local time would consult the time zone for every day.
qreal timestampOf(std::chrono::sys_days day)
{
    using namespace std::chrono;
    return static_cast<qreal>(duration_cast<milliseconds>(day.time_since_epoch() + hours(12)).count());
}

QString number(const std::optional<double>& value, int decimals = 2)
{
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("—");
}

// The wheel zooms the dates around the mouse, dragging pans them, a double
// click shows them all, and a hover asks about the day under the mouse.
class DateZoomView : public QChartView {
public:
    DateZoomView(QChart* chart, std::function<void()> showAll, std::function<void(QPointF)> hover, QWidget* parent)
        : QChartView(chart, parent), m_showAll(std::move(showAll)), m_hover(std::move(hover))
    {
        setMouseTracking(true);
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const qreal factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
        const QRectF area = chart()->plotArea();
        const qreal x = event->position().x();
        chart()->zoomIn(QRectF(area.left() + (x - area.left()) * (1 - factor), area.top(), area.width() * factor,
                               area.height()));
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override { m_last = event->position().x(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)) {
            m_hover(event->position());
            return;
        }
        chart()->scroll(m_last - event->position().x(), 0);
        m_last = event->position().x();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { m_showAll(); }

private:
    std::function<void()> m_showAll;
    std::function<void(QPointF)> m_hover;
    qreal m_last = 0;
};

QDateTimeAxis* dateAxis(QChart* chart)
{
    auto* axis = new QDateTimeAxis;
    axis->setFormat("yyyy/M/d");
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

}  // namespace

// Every box of a pane in one item, each painted where the axes put it when
// in sight: Qt Charts' own candlesticks make an object and an item per day,
// which takes far longer than a frame for years of days.
class BarsItem : public QGraphicsItem {
public:
    // frame: a series attached to the pane's axes, through which values map to the screen.
    // Without a colour of their own, boxes are coloured by the day's move.
    BarsItem(QChart* chart, QLineSeries* frame, std::optional<QColor> colour = std::nullopt)
        : QGraphicsItem(chart), m_chart(chart), m_frame(frame), m_colour(std::move(colour))
    {
        setZValue(1);
        QObject::connect(chart, &QChart::plotAreaChanged, [this] { prepareGeometryChange(); });
    }

    void setBoxes(QList<Candle> boxes)
    {
        m_boxes = std::move(boxes);
        update();
    }
    const QList<Candle>& boxes() const { return m_boxes; }

    QRectF boundingRect() const override { return m_chart->plotArea(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF area = m_chart->plotArea();
        painter->setClipRect(area);
        // Both axes are linear: two points give the mapping of every value.
        const qreal day = 24 * 3600 * 1000.0;
        const QPointF origin = m_chart->mapToPosition({0, 0}, m_frame);
        const QPointF unit = m_chart->mapToPosition({day, 1}, m_frame);
        const qreal perDay = unit.x() - origin.x();
        const qreal perValue = unit.y() - origin.y();
        const auto x = [&](qreal timestamp) { return origin.x() + timestamp / day * perDay; };
        const auto y = [&](qreal value) { return origin.y() + value * perValue; };
        const qreal halfWidth = std::max(0.5, perDay * 0.35);
        for (const Candle& box : m_boxes) {
            const qreal centre = x(box.timestamp);
            if (centre < area.left() - halfWidth || centre > area.right() + halfWidth)
                continue;
            const QColor& colour = m_colour ? *m_colour : box.close >= box.open ? rise : fall;
            painter->setPen(colour);
            painter->drawLine(QPointF(centre, y(box.high)), QPointF(centre, y(box.low)));
            const qreal top = std::min(y(box.open), y(box.close));
            const qreal bottom = std::max(y(box.open), y(box.close));
            painter->fillRect(QRectF(centre - halfWidth, top, 2 * halfWidth, bottom - top + 1), colour);
        }
    }

private:
    QChart* m_chart;
    QLineSeries* m_frame;
    std::optional<QColor> m_colour;
    QList<Candle> m_boxes;
};

namespace {

// An unseen series spanning a pane's values: its axes map the boxes too.
QLineSeries* frameOf(QChart* chart, QAbstractAxis* dates, QAbstractAxis* values)
{
    auto* frame = new QLineSeries;
    frame->setPen(Qt::NoPen);
    chart->addSeries(frame);
    frame->attachAxis(dates);
    frame->attachAxis(values);
    return frame;
}

}  // namespace

PriceChart::PriceChart(QWidget* parent)
    : QWidget(parent), m_subtitle(new QLabel(this)), m_price(new QChart), m_volume(new QChart),
      m_priceDates(dateAxis(m_price)), m_volumeDates(dateAxis(m_volume)), m_prices(new QValueAxis),
      m_volumeAxis(new QValueAxis)
{
    const auto showAll = [this] { showFullRange(); };
    m_priceView = new DateZoomView(m_price, showAll, [this](QPointF at) { showDayAt(m_priceView->mapToScene(at.toPoint())); }, this);
    m_volumeView = new DateZoomView(m_volume, showAll, [](QPointF) {}, this);
    // The tab is low: every pixel goes to the days.
    for (QChart* chart : {m_price, m_volume}) {
        chart->legend()->hide();
        chart->setMargins(QMargins(2, 2, 2, 2));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setBackgroundRoundness(0);
    }
    m_volumeAxis->setTitleText("成交張數");
    m_volumeAxis->setTickCount(3);
    m_volumeAxis->setLabelFormat("%.0f");
    m_price->addAxis(m_prices, Qt::AlignLeft);
    m_volume->addAxis(m_volumeAxis, Qt::AlignLeft);
    m_candles = new BarsItem(m_price, frameOf(m_price, m_priceDates, m_prices));
    m_volumes = new BarsItem(m_volume, frameOf(m_volume, m_volumeDates, m_volumeAxis), QColor(110, 110, 160));
    // Zooming and panning move the boxes with the axes.
    connect(m_priceDates, &QDateTimeAxis::rangeChanged, this, [this] { m_candles->update(); });
    connect(m_volumeDates, &QDateTimeAxis::rangeChanged, this, [this] { m_volumes->update(); });
    connect(m_prices, &QValueAxis::rangeChanged, this, [this] { m_candles->update(); });
    connect(m_volumeAxis, &QValueAxis::rangeChanged, this, [this] { m_volumes->update(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_subtitle);
    layout->addWidget(m_priceView, 3);
    layout->addWidget(m_volumeView, 1);
    // The volume shows the days the prices show.
    connect(m_priceDates, &QDateTimeAxis::rangeChanged, m_volumeDates, &QDateTimeAxis::setRange);
    connect(m_volumeDates, &QDateTimeAxis::rangeChanged, m_priceDates, &QDateTimeAxis::setRange);
    showNothing("請在表格中選一列，以畫出該證券的走勢。");
}

PriceChart::~PriceChart() = default;

QString PriceChart::title() const
{
    return m_price->title();
}

const QList<Candle>& PriceChart::candles() const
{
    return m_candles->boxes();
}

const QList<Candle>& PriceChart::volumes() const
{
    return m_volumes->boxes();
}

void PriceChart::refillCloses(const QList<QList<QPointF>>& segments)
{
    while (m_closeLines.size() > static_cast<std::size_t>(segments.size())) {
        m_price->removeSeries(m_closeLines.back());
        delete m_closeLines.back();
        m_closeLines.pop_back();
    }
    while (m_closeLines.size() < static_cast<std::size_t>(segments.size())) {
        auto* line = new QLineSeries;
        line->setPen(QPen(QColor(40, 90, 200), 1));  // a thin line strokes fast
        m_price->addSeries(line);
        line->attachAxis(m_priceDates);
        line->attachAxis(m_prices);
        m_closeLines.push_back(line);
    }
    for (std::size_t i = 0; i < m_closeLines.size(); ++i)
        m_closeLines[i]->replace(segments[static_cast<qsizetype>(i)]);
}

void PriceChart::showNothing(const QString& why)
{
    m_series = {};
    m_candles->setBoxes({});
    m_volumes->setBoxes({});
    refillCloses({});
    m_price->setTitle(why);
    m_subtitle->clear();
}

void PriceChart::showSeries(DaySeries series)
{
    m_series = std::move(series);
    m_price->setTitle(bridge::screenText(m_series.code) + " " + bridge::screenText(m_series.name));
    QStringList notes;
    if (m_series.unreadableDates > 0)
        notes << QStringLiteral("%1 筆的交易日期無法辨識，未畫出").arg(m_series.unreadableDates);
    if (m_series.duplicateDates > 0)
        notes << QStringLiteral("%1 筆重複的日期只畫較後匯入的一筆").arg(m_series.duplicateDates);
    m_subtitle->setText(notes.join(QStringLiteral("；")));

    QList<Candle> candles;
    QList<Candle> volumeBars;
    QList<QList<QPointF>> closes;
    bool lineBroken = true;
    for (const Day& day : m_series.days) {
        const qreal at = timestampOf(day.date);
        if (day.open && day.high && day.low && day.close)
            candles.append({at, *day.open, *day.high, *day.low, *day.close});
        if (day.volume)
            volumeBars.append({at, 0, *day.volume, 0, *day.volume});
        if (!day.close) {
            lineBroken = true;  // a day without a close breaks the line
            continue;
        }
        if (std::exchange(lineBroken, false))
            closes.append(QList<QPointF>());
        closes.back().append(QPointF(at, *day.close));
    }
    m_candles->setBoxes(std::move(candles));
    m_volumes->setBoxes(std::move(volumeBars));
    refillCloses(closes);
    showFullRange();
}

void PriceChart::showFullRange()
{
    if (m_series.days.empty())
        return;
    const qint64 day = 24 * 3600 * 1000;
    const auto first = static_cast<qint64>(timestampOf(m_series.days.front().date)) - day;
    const auto last = static_cast<qint64>(timestampOf(m_series.days.back().date)) + day;
    m_priceDates->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    double volume = 0;
    for (const Day& d : m_series.days) {
        for (const auto& price : {d.low, d.close, d.high, d.open}) {
            if (price) {
                low = std::min(low, *price);
                high = std::max(high, *price);
            }
        }
        volume = std::max(volume, d.volume.value_or(0));
    }
    if (low <= high)
        m_prices->setRange(low, high);
    m_volumeAxis->setRange(0, std::max(volume, 1.0));
    m_prices->applyNiceNumbers();
    m_volumeAxis->applyNiceNumbers();
}

// The day nearest the mouse, with its numbers.
void PriceChart::showDayAt(QPointF scenePosition)
{
    const QPointF position = m_price->mapFromScene(scenePosition);
    if (m_series.days.empty() || !m_price->plotArea().contains(position)) {
        QToolTip::hideText();
        return;
    }
    const qreal timestamp = m_price->mapToValue(position).x();  // through the first series, the frame
    const Day& day = *std::ranges::min_element(
        m_series.days, {}, [&](const Day& d) { return std::abs(timestampOf(d.date) - timestamp); });
    const QDate date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(timestampOf(day.date)), Qt::UTC).date();
    QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n開盤 %2　最高 %3\n最低 %4　收盤 %5\n漲跌 %6%7\n成交張數 %8")
                                           .arg(date.toString(u"yyyy/M/d"), number(day.open), number(day.high),
                                                number(day.low), number(day.close), bridge::screenText(day.mark),
                                                number(day.change), number(day.volume, 0)));
}

void PriceChart::savePng(const std::filesystem::path& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    grab().save(&buffer, "PNG");
    tables::AtomicFile file(path);
    file.write(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    file.commit();
}

void PriceChart::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* save = menu.addAction("另存為 PNG 圖檔...");
    if (menu.exec(event->globalPos()) != save)
        return;
    const QString path = QFileDialog::getSaveFileName(this, "另存走勢圖", QString(), "PNG (*.png)");
    if (!path.isEmpty())
        savePng(path.toStdString());
}

}  // namespace chart
