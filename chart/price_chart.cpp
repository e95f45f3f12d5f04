#include "chart/price_chart.h"

#include "grid/screen_text.h"
#include "tables/atomic_file.h"
#include "tables/trade_tables.h"

#include <QBuffer>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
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

qreal timestampOf(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    const QDate qdate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())));
    return static_cast<qreal>(QDateTime(qdate, QTime(12, 0)).toMSecsSinceEpoch());
}

QString number(const std::optional<double>& value, int decimals = 2)
{
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("—");
}

// The wheel zooms the dates around the mouse, dragging pans them, a double
// click shows them all; prices follow what is in sight.
class DateZoomView : public QChartView {
public:
    DateZoomView(QChart* chart, std::function<void()> showAll, QWidget* parent)
        : QChartView(chart, parent), m_showAll(std::move(showAll))
    {
        setRenderHint(QPainter::Antialiasing, false);
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const qreal factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
        const QRectF area = chart()->plotArea();
        const qreal x = event->position().x();
        QRectF zoomed(area.left() + (x - area.left()) * (1 - factor), area.top(), area.width() * factor, area.height());
        chart()->zoomIn(zoomed);
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override { m_last = event->position().x(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return QChartView::mouseMoveEvent(event);
        chart()->scroll(m_last - event->position().x(), 0);
        m_last = event->position().x();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { m_showAll(); }

private:
    std::function<void()> m_showAll;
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

PriceChart::PriceChart(QWidget* parent)
    : QWidget(parent), m_subtitle(new QLabel(this)), m_price(new QChart), m_volume(new QChart),
      m_priceDates(dateAxis(m_price)), m_volumeDates(dateAxis(m_volume)), m_prices(new QValueAxis),
      m_volumeAxis(new QValueAxis), m_candles(new QCandlestickSeries), m_volumes(new QCandlestickSeries)
{
    const auto showAll = [this] { showFullRange(); };
    m_priceView = new DateZoomView(m_price, showAll, this);
    m_volumeView = new DateZoomView(m_volume, showAll, this);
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
    m_candles->setIncreasingColor(rise);
    m_candles->setDecreasingColor(fall);
    m_volumes->setIncreasingColor(QColor(110, 110, 160));
    attach(m_price, m_candles, m_priceDates, m_prices);
    attach(m_volume, m_volumes, m_volumeDates, m_volumeAxis);
    connect(m_candles, &QCandlestickSeries::hovered, this, &PriceChart::showDay);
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

QString PriceChart::title() const
{
    return m_price->title();
}

QString PriceChart::subtitle() const
{
    return m_subtitle->text();
}

void PriceChart::attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* dates, QAbstractAxis* values)
{
    chart->addSeries(series);
    series->attachAxis(dates);
    series->attachAxis(values);
}

// Handed over whole: a series told of each set one by one lays itself out
// as often.
void PriceChart::refill(QCandlestickSeries* series, const QList<Candle>& candles)
{
    series->clear();
    QList<QCandlestickSet*> sets;
    sets.reserve(candles.size());
    for (const Candle& c : candles)
        sets.append(new QCandlestickSet(c.open, c.high, c.low, c.close, c.timestamp));
    series->append(sets);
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
        line->setColor(QColor(40, 90, 200));
        attach(m_price, line, m_priceDates, m_prices);
        m_closeLines.push_back(line);
    }
    for (std::size_t i = 0; i < m_closeLines.size(); ++i)
        m_closeLines[i]->replace(segments[static_cast<qsizetype>(i)]);
}

void PriceChart::showNothing(const QString& why)
{
    m_series = {};
    refill(m_candles, {});
    refill(m_volumes, {});
    refillCloses({});
    m_price->setTitle(why);
    m_subtitle->clear();
}

void PriceChart::showSeries(DaySeries series)
{
    m_series = std::move(series);
    m_price->setTitle(grid::screenText(m_series.code) + " " + grid::screenText(m_series.name));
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
    refill(m_candles, candles);
    refill(m_volumes, volumeBars);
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

void PriceChart::showDay(bool hovered, QCandlestickSet* set)
{
    if (!hovered || !set) {
        QToolTip::hideText();
        return;
    }
    const QDate date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(set->timestamp())).date();
    const auto day = std::ranges::find_if(m_series.days, [&](const Day& d) {
        return timestampOf(d.date) == set->timestamp();
    });
    if (day == m_series.days.end())
        return;
    QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n開盤 %2　最高 %3\n最低 %4　收盤 %5\n漲跌 %6%7\n成交張數 %8")
                                           .arg(date.toString(u"yyyy/M/d"), number(day->open), number(day->high),
                                                number(day->low), number(day->close), grid::screenText(day->mark),
                                                number(day->change), number(day->volume, 0)));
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
