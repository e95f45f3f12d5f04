#pragma once

#include "chart/day_series.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <filesystem>
#include <vector>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace chart {

class BarsItem;

// A day's box as drawn: a candle (open, high, low, close), or a volume bar
// from 0 to its height.
struct Candle {
    qreal timestamp;  // ms since the epoch, noon of the day
    qreal open;
    qreal high;
    qreal low;
    qreal close;
};

// One security's days: candlesticks and a line of the closes above, the
// volume below on the same dates. The wheel zooms the dates, dragging pans,
// a double click shows every day again; a hover tells a day's numbers.
class PriceChart : public QWidget {
    Q_OBJECT

public:
    explicit PriceChart(QWidget* parent = nullptr);
    ~PriceChart() override;

    void showSeries(DaySeries series);
    void showNothing(const QString& why);
    // Through a temporary file, as every file of the program.
    void savePng(const std::filesystem::path& path);

    QString title() const;
    const QList<Candle>& candles() const;
    const QList<Candle>& volumes() const;
    const std::vector<QLineSeries*>& closeLines() const { return m_closeLines; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refillCloses(const QList<QList<QPointF>>& segments);
    void showFullRange();
    void showDayAt(QPointF scenePosition);

    QLabel* m_subtitle;
    QChartView* m_priceView;
    QChartView* m_volumeView;
    QChart* m_price;
    QChart* m_volume;
    QDateTimeAxis* m_priceDates;
    QDateTimeAxis* m_volumeDates;
    QValueAxis* m_prices;
    QValueAxis* m_volumeAxis;
    BarsItem* m_candles;
    BarsItem* m_volumes;
    std::vector<QLineSeries*> m_closeLines;  // one per run of days with a close
    DaySeries m_series;
};

}  // namespace chart
