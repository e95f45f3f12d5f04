#pragma once

#include "chart/day_series.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <filesystem>
#include <vector>

class QChart;
class QChartView;
class QCandlestickSeries;
class QCandlestickSet;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QAbstractAxis;
class QAbstractSeries;
class QValueAxis;

namespace chart {

// One security's days: candlesticks and a line of the closes above, the
// volume below on the same dates. The wheel zooms the dates, dragging pans,
// a double click shows every day again; a hover tells a day's numbers.
class PriceChart : public QWidget {
    Q_OBJECT

public:
    explicit PriceChart(QWidget* parent = nullptr);

    void showSeries(DaySeries series);
    void showNothing(const QString& why);
    // Through a temporary file, as every file of the program.
    void savePng(const std::filesystem::path& path);

    QString title() const;
    QString subtitle() const;
    QCandlestickSeries* candles() const { return m_candles; }
    const std::vector<QLineSeries*>& closeLines() const { return m_closeLines; }
    QCandlestickSeries* volumes() const { return m_volumes; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Candle {
        qreal timestamp;
        qreal open;
        qreal high;
        qreal low;
        qreal close;
    };
    static void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* dates, QAbstractAxis* values);
    static void refill(QCandlestickSeries* series, const QList<Candle>& candles);
    void refillCloses(const QList<QList<QPointF>>& segments);
    void showFullRange();
    void showDay(bool hovered, QCandlestickSet* set);

    QLabel* m_subtitle;
    QChartView* m_priceView;
    QChartView* m_volumeView;
    QChart* m_price;
    QChart* m_volume;
    QDateTimeAxis* m_priceDates;
    QDateTimeAxis* m_volumeDates;
    QValueAxis* m_prices;
    QValueAxis* m_volumeAxis;
    QCandlestickSeries* m_candles;
    QCandlestickSeries* m_volumes;
    std::vector<QLineSeries*> m_closeLines;  // one per run of days with a close
    DaySeries m_series;
};

}  // namespace chart
