#pragma once

#include "app/chart_window.h"

#include "chart/price_chart.h"
#include "collect/chips_files.h"
#include "grid/db_grid.h"
#include "tables/followed_table_file.h"
#include "tables/table.h"

#include <QObject>
#include <QString>
#include <QTabWidget>

#include <filesystem>
#include <optional>

// Feeds the chart the security of the grid's current row, with its
// corporate actions and its day's chips, whenever the chart is in sight (its tab chosen or its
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

    ChartFeed(const tables::Table& trades, tables::FollowedTableFile events, collect::ChipsTables chips, Controls controls,
              QWidget* window);

    void refresh();
    // While the chart's tab is chosen, the panel takes three fifths of what
    // it shares with the grid, and gives it back after.
    void giveRoom();

signals:
    // What to tell the user of the events and chips files as they were read.
    void notice(const QString& text);

private:
    // The series' days' chips; none when no file holds any of the code.
    std::vector<chart::DayChips> chipsOf(const chart::DaySeries& series);

    const tables::Table& m_trades;
    tables::FollowedTableFile m_events;
    collect::ChipsTables m_chips;
    Controls m_controls;
    QWidget* m_window;
    std::optional<int> m_panelHeightBeforeChart;  // while the chart's tab is chosen
};
