#pragma once

#include "chart/price_chart.h"

#include <QWidget>


// The chart in a window of its own, as large as the user makes it and where
// it was last time; closing it puts the chart back in its tab, where a note
// says where it went meanwhile.
class ChartWindow : public QWidget {
    Q_OBJECT

public:
    // page: the tab the chart sits in while this window is closed.
    ChartWindow(chart::PriceChart* chart, QWidget* page, QWidget* owner);
    ~ChartWindow() override;

    void open();

signals:
    void opened();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void saveGeometry() const;

    chart::PriceChart* m_chart;
    QWidget* m_page;
    QWidget* m_away;  // in the tab while the chart is here
};
