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

    // stocks: the watch list; directory: the directory of securities, both for finding a code by typing.
    ChartFeed(const tables::Table& trades, const tables::Table& stocks, tables::FollowedTableFile directory,
              tables::FollowedTableFile events, collect::ChipsTables chips, Controls controls, QWidget* window);

    void refresh();
    // While the chart's tab is chosen, the panel takes three fifths of what
    // it shares with the grid, and gives it back after.
    void giveRoom();

signals:
    // What to tell the user of the events and chips files as they were read.
    void notice(const QString& text);
    // A code found by typing that Trade holds no day of (UTF-8 code and name).
    void collectOffered(const QString& code, const QString& name);

private:
    // The codes the typed text finds: of the directory and the watch list,
    // collected ones first, then by code.
    std::vector<chart::CodeCandidate> findCodes(const QString& typed);
    void showChosen(const QString& code);
    // The series' days' chips; none when no file holds any of the code.
    std::vector<chart::DayChips> chipsOf(const chart::DaySeries& series);

    const tables::Table& m_trades;
    const tables::Table& m_stocks;
    tables::FollowedTableFile m_directory;
    tables::FollowedTableFile m_events;
    collect::ChipsTables m_chips;
    Controls m_controls;
    QWidget* m_window;
    std::optional<int> m_panelHeightBeforeChart;  // while the chart's tab is chosen
    std::string m_chosenCode;  // found by typing (code page 950), shown until the grid's row moves
};
