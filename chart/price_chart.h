#pragma once

#include "chart/day_series.h"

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
    void clear();
    void showFullRange();
    void showDay(bool hovered, QCandlestickSet* set);

    QLabel* m_subtitle;
    QChartView* m_priceView;
    QChartView* m_volumeView;
    QChart* m_price;
    QChart* m_volume;
    QDateTimeAxis* m_priceDates;
    QDateTimeAxis* m_volumeDates;
    QCandlestickSeries* m_candles = nullptr;
    std::vector<QLineSeries*> m_closeLines;
    QCandlestickSeries* m_volumes = nullptr;
    DaySeries m_series;
};

}  // namespace chart
