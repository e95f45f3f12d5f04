/*
 * Keeps the price chart fed with the security of the grid's current row, or of a code typed into
 * the chart, and gives the chart's tab extra height while it is chosen. The constructor wires the
 * grid's selection and model signals, the panel's tab changes and the chart window's opening to
 * refresh, which does nothing unless the chart is in sight. refresh takes the typed code before
 * the trade table's current record, then builds the day series, its chips and its price events and
 * passes on the notices of the events and chips files. A typed code that Trade holds is shown
 * until the grid's current row moves; one it lacks is offered for collecting instead. giveRoom
 * keeps the panel's height from before the chart tab and restores it on leaving.
 */
#include "app/chart_feed.h"

#include "app/day_chips.h"
#include "app/error_report.h"

#include "bridge/text.h"
#include "chart/adjusted_series.h"
#include "chart/day_series.h"
#include "tables/cp950.h"
#include "tables/trade_tables.h"
#include "watch/code_entry.h"
#include "watch/directory.h"

#include <algorithm>
#include <functional>
#include <map>


ChartFeed::ChartFeed(const tables::Table& trades, const tables::Table& stocks, tables::FollowedTableFile directory,
                     tables::FollowedTableFile events, collect::ChipsTables chips, Controls controls, QWidget* window)
    : QObject(window), m_trades(trades), m_stocks(stocks), m_directory(std::move(directory)), m_events(std::move(events)),
      m_chips(std::move(chips)), m_controls(controls), m_window(window)
{
    grid::GridModel* model = m_controls.grid->model();
    // Moving the grid's row drops the typed code, so the row's security is charted again.
    connect(m_controls.grid->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        m_chosenCode.clear();
        refresh();
    });
    m_controls.chart->setCodeFinder([this](const QString& typed) { return findCodes(typed); });
    connect(m_controls.chart, &chart::PriceChart::codeChosen, this, &ChartFeed::showChosen);
    connect(model, &QAbstractItemModel::modelReset, this, &ChartFeed::refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &ChartFeed::refresh);
    connect(m_controls.panel, &QTabWidget::currentChanged, this, &ChartFeed::refresh);
    connect(m_controls.chartWindow, &ChartWindow::opened, this, &ChartFeed::refresh);
    // The same tab change first refreshes and then resizes, in the order the connections were
    // made.
    connect(m_controls.panel, &QTabWidget::currentChanged, this, &ChartFeed::giveRoom);
    connect(m_controls.panel, &QTabWidget::tabBarDoubleClicked, this, [this](int tab) {
        if (m_controls.panel->widget(tab) == m_controls.chartTab)
            m_controls.chartWindow->open();
    });
}

void ChartFeed::refresh()
{
    // A chart neither in its chosen tab nor in its open window is not rebuilt; choosing the tab or
    // opening the window calls refresh again.
    if (m_controls.panel->currentWidget() != m_controls.chartTab && !m_controls.chartWindow->isVisible())
        return;
    reported(m_window, [this] {
        const int record = m_trades.currentRecord();
        // A typed code wins over the grid's row; with no current record (-1) the code is empty.
        const std::string_view code = !m_chosenCode.empty() ? std::string_view(m_chosenCode)
                                      : record >= 0         ? m_trades.text(record, tables::TradeField::StockId)
                                                            : std::string_view();
        if (code.empty())
            m_controls.chart->showNothing("請在表格中選一列，以畫出該證券的走勢。");
        else {
            chart::DaySeries series = chart::daySeries(m_trades, code);
            // Chips are read from the series before it is moved into the chart.
            std::vector<chart::DayChips> chips = chipsOf(series);
            m_controls.chart->showSeries(std::move(series), chart::priceEventsOf(m_events.current(), code), std::move(chips));
        }
        // The events file's notice is taken once, so each is emitted a single time.
        if (const auto text = m_events.takeNotice())
            emit notice(bridge::screenText(*text));
    })();
}

std::vector<chart::CodeCandidate> ChartFeed::findCodes(const QString& text)
{
    // Typed as people type codes: ２３３０, 00679b, a blank before.
    const QString typed = QString::fromStdString(watch::cleanCode(text.toStdString()));
    // Keyed by the shown code: duplicates across the two tables collapse, and iteration runs in
    // code order.
    std::map<QString, chart::CodeCandidate> found;
    const tables::Column& collected = m_trades.column(tables::TradeField::StockId);
    const auto offer = [&](std::string_view code, std::string_view name) {
        const QString shownCode = bridge::screenText(std::string(code));
        const QString shownName = bridge::screenText(std::string(name));
        // Nothing is offered for empty text. A code already found keeps its first name, so the
        // directory's entry wins over the watch list's. Matching is case-insensitive: the code
        // must start with the text or the name contain it, so "23" finds 2330 by its code.
        if (typed.isEmpty() || found.contains(shownCode) ||
            !(shownCode.startsWith(typed, Qt::CaseInsensitive) || shownName.contains(typed, Qt::CaseInsensitive)))
            return;
        // Marked collected when Trade's code column pool holds the raw code.
        found[shownCode] = {shownCode, shownName, collected.pool().find(code).has_value()};
    };
    // The directory's names first: the watch list may hold a code without one.
    const tables::Table& directory = m_directory.current();
    for (int row = 0; row < directory.recordCount(); ++row)
        offer(directory.text(row, tables::DirectoryField::StockId), directory.text(row, tables::DirectoryField::StockName));
    for (int row = 0; row < m_stocks.recordCount(); ++row)
        offer(m_stocks.text(row, tables::StockField::StockId), m_stocks.text(row, tables::StockField::StockName));
    std::vector<chart::CodeCandidate> candidates;
    for (auto& [code, candidate] : found)
        candidates.push_back(std::move(candidate));
    // Collected candidates go first; the sort is stable, so each group keeps the map's code order,
    // e.g. 1101 (not collected), 2317, 2330 become 2317, 2330, 1101.
    std::ranges::stable_sort(candidates, std::greater<>(), &chart::CodeCandidate::collected);
    return candidates;
}

void ChartFeed::showChosen(const QString& code)
{
    const std::string chosen = bridge::coreText(code);
    // A code Trade holds no day of is not charted: its directory name, or an empty one, goes with
    // the offer to collect it.
    if (m_trades.findAll(tables::TradeField::StockId, chosen).empty()) {
        const auto entry = watch::entryOf(m_directory.current(), chosen);
        emit collectOffered(code, entry ? bridge::screenText(entry->name) : QString());
        return;
    }
    m_chosenCode = chosen;
    refresh();
}

std::vector<chart::DayChips> ChartFeed::chipsOf(const chart::DaySeries& series)
{
    // The series' code is converted from code page 950 before the chips tables are asked.
    const collect::CodeChips found = m_chips.of(tables::fromCp950(series.code));
    for (const std::string& text : found.notices)
        emit notice(bridge::screenText(text));
    return dayChipsOf(series, found);
}

void ChartFeed::giveRoom()
{
    QTabWidget* panel = m_controls.panel;
    // Leaving the chart tab gives back the saved height and clears it, so the next visit saves
    // afresh.
    if (panel->currentWidget() != m_controls.chartTab) {
        if (m_panelHeightBeforeChart)
            panel->setFixedHeight(*std::exchange(m_panelHeightBeforeChart, std::nullopt));
        return;
    }
    if (panel->height() == 0)
        return;  // collapsed by the user
    // Only the height from before the chart tab is kept; later calls on the tab would otherwise
    // save the enlarged one.
    if (!m_panelHeightBeforeChart)
        m_panelHeightBeforeChart = panel->height();
    const int shared = panel->height() + m_controls.grid->height();
    // E.g. a 200-high panel over a 600-high grid shares 800, so the panel gets max(200, 480) =
    // 480; a panel already taller keeps its height.
    panel->setFixedHeight(std::max(*m_panelHeightBeforeChart, shared * 3 / 5));
}
