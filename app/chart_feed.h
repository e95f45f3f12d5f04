#pragma once

#include "app/chart_window.h"

#include "chart/price_chart.h"
#include "grid/db_grid.h"
#include "tables/followed_table_file.h"
#include "tables/table.h"

#include <QObject>
#include <QString>
#include <QTabWidget>

#include <filesystem>
#include <optional>

// Feeds the chart the security of the grid's current row, with its
// corporate actions, whenever the chart is in sight (its tab chosen or its
// own window open) and the row or the table changes; and gives the chart
// room while its tab is chosen.
class ChartFeed : public QObject {
    Q_OBJECT

public:
    // The controls the feed watches and fills, all the window's.
    struct Controls {
        QTabWidget* panel;
        QWidget* chartTab;
        ChartWindow* chartWindow;
        chart::PriceChart* chart;
        grid::DBGrid* grid;
    };

    ChartFeed(const tables::Table& trades, tables::FollowedTableFile events, Controls controls, QWidget* window);

    void refresh();
    // While the chart's tab is chosen, the panel takes three fifths of what
    // it shares with the grid, and gives it back after.
    void giveRoom();

signals:
    // What to tell the user of the events file as it was read.
    void notice(const QString& text);

private:
    const tables::Table& m_trades;
    tables::FollowedTableFile m_events;
    Controls m_controls;
    QWidget* m_window;
    std::optional<int> m_panelHeightBeforeChart;  // while the chart's tab is chosen
};
