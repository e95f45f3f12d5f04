#pragma once

#include "chart/chart_geometry.h"
#include "chart/chart_lines.h"
#include "chart/chart_painter.h"
#include "chart/code_search.h"

#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QToolButton;

namespace chart {

// One security's days as investors read them: a slot per trading day,
// candles (a rise red, a fall green) with the averages of the close, the
// volume with its own average below, and a crosshair whose day the top line
// reads out. The wheel or + and − zoom, dragging pans, ← and → move the
// crosshair a day, Home and End go to the first and the latest day, and a
// double click shows every day. The toggles and the periods are remembered.
class PriceChart : public QWidget {
    Q_OBJECT

public:
    explicit PriceChart(QWidget* parent = nullptr);
    ~PriceChart() override;

    // events: the code's corporate actions, for the marks and 還原權值;
    // chips: the day's chips, by day of the series, or none collected.
    void showSeries(DaySeries series, std::vector<PriceEvent> events = {}, std::vector<DayChips> chips = {});
    void showNothing(const QString& why);
    // Through a temporary file, as every file of the program.
    void savePng(const std::filesystem::path& path);

    void setAveragePeriods(std::vector<int> periods);
    void setAdjusted(bool adjusted);
    void setLogScale(bool logScale);
    // Where the search finds codes; without one, typing finds nothing.
    void setCodeFinder(CodeSearch::Finder finder);
    CodeSearch* codeSearch() const { return m_search; }

    // One pane at a time: choosing the pane shown hides it.
    void setChipsPane(ChipsPane pane);
    void setIndicatorPane(IndicatorPane pane);
    void setPeriod(Period period);
    const ChartSettings& settings() const { return m_settings; }

    QString title() const;
    QString notes() const;
    const ChartLines& lines() const { return m_lines; }
    const SlotWindow& slotWindow() const { return m_window; }
    std::optional<std::size_t> crosshair() const { return m_crosshair.slot; }
    QString readout() const;
    QString chipsReadout() const;
    ChartGeometry geometry() const;
    // What a hover at position tells: an event's numbers over its mark.
    QString tipAt(QPointF position) const;

    QToolButton* adjustedButton;
    QToolButton* logScaleButton;
    QToolButton* averagesButton;
    QToolButton* institutionalButton;  // 三大法人
    QToolButton* marginButton;         // 融資融券
    QToolButton* dayButton;            // 日K (key D)
    QToolButton* weekButton;           // 週K (key W)
    QToolButton* monthButton;          // 月K (key M)
    QComboBox* indicatorChoice;        // 無指標, KD, MACD, RSI
    QToolButton* windowButton;

signals:
    // The user asks for the chart in a window of its own.
    void windowRequested();
    // The user chose a code in the search (UTF-8 code).
    void codeChosen(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* createToolBar();
    void recompute();
    // The bars again, the window at the latest of them.
    void showLatestBars();
    void refreshNotes();
    void zoomBy(double factor, std::size_t anchor);
    void moveCrosshairTo(std::size_t slot);
    void askForPeriods();
    bool takeToggle(bool& setting, QToolButton* button, bool on);
    void saveSettings() const;
    QRectF chartArea() const;

    QWidget* m_toolBar;
    QLabel* m_title;
    QLabel* m_notes;
    CodeSearch* m_search;
    CodeSearch::Finder m_finder;
    QString m_notesText;  // whole; the label shows what fits
    QString m_why;  // shown when there is no series
    DaySeries m_series;  // as traded
    std::vector<PriceEvent> m_events;
    std::vector<DayChips> m_chips;
    ChartSettings m_settings;
    ChartLines m_lines;
    SlotWindow m_window;
    std::optional<std::size_t> m_chosenCount;  // the zoom the user chose, kept from one security to the next
    Crosshair m_crosshair;
    std::optional<qreal> m_dragX;
    std::size_t m_dragFirst = 0;
};

}  // namespace chart
