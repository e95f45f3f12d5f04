/*
 * Draws one security's bars in a Qt widget with a toolbar above them. showSeries keeps the series,
 * events and chips as given, and recompute derives m_lines from them and m_settings through
 * chartLines and periodChips. paintEvent hands m_lines, the geometry and the crosshair to
 * paintChart. m_window picks the slots in sight: showLatestBars resets it to the latest bars,
 * while zooming, dragging and keys move it in place. Each setting change goes through saveSettings
 * to QSettings and back into the toolbar and menu checks, and loadSettings restores the settings
 * at construction.
 */
#include "chart/price_chart.h"

#include "chart/period_bars.h"

#include "bridge/text.h"
#include "dialogs/message_box.h"
#include "tables/atomic_file.h"

#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace chart {
namespace {

// Keys under which QSettings keeps the chart's settings between runs; loadSettings reads and
// saveSettings writes the same six.
const QString averagesKey = QStringLiteral("chart/averages");
const QString adjustedKey = QStringLiteral("chart/adjusted");
const QString logScaleKey = QStringLiteral("chart/logScale");
const QString chipsPaneKey = QStringLiteral("chart/chipsPane");
const QString indicatorPaneKey = QStringLiteral("chart/indicatorPane");
const QString periodKey = QStringLiteral("chart/period");

ChartSettings loadSettings()
{
    const QSettings stored;
    ChartSettings settings;
    // Averages are read only when stored, and text that readPeriods rejects keeps the default
    // periods.
    if (const QVariant text = stored.value(averagesKey); text.isValid())
        settings.averagePeriods = readPeriods(text.toString().toStdString()).value_or(settings.averagePeriods);
    settings.adjusted = stored.value(adjustedKey, false).toBool();
    settings.logScale = stored.value(logScaleKey, false).toBool();
    // Stored integers are clamped before the cast, so a stray stored 7 for the chips pane becomes
    // 2 and never an out-of-range enum value.
    settings.chipsPane = static_cast<ChipsPane>(std::clamp(stored.value(chipsPaneKey, 0).toInt(), 0, 2));
    settings.indicatorPane = static_cast<IndicatorPane>(std::clamp(stored.value(indicatorPaneKey, 0).toInt(), 0, 3));
    settings.period = static_cast<Period>(std::clamp(stored.value(periodKey, 0).toInt(), 0, 2));
    return settings;
}

QToolButton* toolButton(QWidget* bar, const QString& caption, bool checkable = false)
{
    auto* button = new QToolButton(bar);
    button->setText(caption);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // the keys belong to the chart
    bar->layout()->addWidget(button);
    return button;
}

// A digit or a character of a name starts the search; letters stay the chart's keys.
bool startsSearch(const QString& text)
{
    // Anything above 0x7f is non-ASCII, such as a character of a Chinese name, so "2" or a typed
    // name opens the search while "d", "w", "m" and "+" reach keyPressEvent.
    return !text.isEmpty() && (text.front().isDigit() || text.front().unicode() > 0x7f);
}

}  // namespace

// m_toolBar is declared before m_settings, so createToolBar has built the buttons by the time the
// settings load. Each button is checked from the settings before its signal is connected, so the
// setters are not called back during construction.
PriceChart::PriceChart(QWidget* parent)
    : QWidget(parent), m_toolBar(createToolBar()), m_settings(loadSettings())
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setMinimumHeight(160);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    // The stretch keeps the toolbar at the top; the chart is painted into the space below it,
    // which chartArea describes.
    layout->addStretch();
    adjustedButton->setChecked(m_settings.adjusted);
    logScaleButton->setChecked(m_settings.logScale);
    connect(adjustedButton, &QToolButton::toggled, this, &PriceChart::setAdjusted);
    connect(logScaleButton, &QToolButton::toggled, this, &PriceChart::setLogScale);
    connect(averagesButton, &QToolButton::clicked, this, &PriceChart::askForPeriods);
    institutionalButton->setChecked(m_settings.chipsPane == ChipsPane::Institutional);
    marginButton->setChecked(m_settings.chipsPane == ChipsPane::Margin);
    // clicked and not toggled: setChipsPane sets both buttons' checks itself, which emits toggled
    // but not clicked, so a click reaches it exactly once.
    connect(institutionalButton, &QToolButton::clicked, this, [this] { setChipsPane(ChipsPane::Institutional); });
    connect(marginButton, &QToolButton::clicked, this, [this] { setChipsPane(ChipsPane::Margin); });
    for (const auto& [button, period] : {std::pair(dayButton, Period::Day), std::pair(weekButton, Period::Week),
                                         std::pair(monthButton, Period::Month)}) {
        button->setChecked(m_settings.period == period);
        connect(button, &QToolButton::clicked, this, [this, period] { setPeriod(period); });
    }
    // The combo's index is the IndicatorPane value, so the order of its items must follow the
    // enum.
    indicatorChoice->setCurrentIndex(static_cast<int>(m_settings.indicatorPane));
    // activated fires only on the user's choice, not on the setCurrentIndex calls made here and in
    // setIndicatorPane.
    connect(indicatorChoice, &QComboBox::activated, this,
            [this](int index) { setIndicatorPane(static_cast<IndicatorPane>(index)); });
    connect(windowButton, &QToolButton::clicked, this, &PriceChart::windowRequested);
    // The search asks through m_finder at each query, so a finder given later by setCodeFinder is
    // used; with none, it finds nothing.
    m_search = new CodeSearch([this](const QString& typed) { return m_finder ? m_finder(typed) : std::vector<CodeCandidate>{}; },
                              this);
    connect(m_search, &CodeSearch::chosen, this, &PriceChart::codeChosen);
    showNothing("請在表格中選一列，以畫出該證券的走勢。");
}

PriceChart::~PriceChart() = default;

QWidget* PriceChart::createToolBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 0);
    m_title = new QLabel(bar);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // The buttons keep their room; the title gives way in a narrow window.
    m_title->setMinimumWidth(40);
    m_title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(m_title);
    m_notes = new QLabel(bar);
    m_notes->setStyleSheet("color: #a05000");
    // A long note is cut to the room there is, never widening the window;
    // the whole of it is its tooltip.
    m_notes->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch 1 gives the notes label all spare width between the title and the buttons.
    layout->addWidget(m_notes, 1);
    dayButton = toolButton(bar, "日K", true);
    weekButton = toolButton(bar, "週K", true);
    monthButton = toolButton(bar, "月K", true);
    indicatorChoice = new QComboBox(bar);
    indicatorChoice->addItems({"無指標", "KD", "MACD", "RSI"});
    indicatorChoice->setFocusPolicy(Qt::NoFocus);  // the keys belong to the chart
    layout->addWidget(indicatorChoice);
    adjustedButton = toolButton(bar, "還原權值", true);
    logScaleButton = toolButton(bar, "對數刻度", true);
    averagesButton = toolButton(bar, "均線...");
    institutionalButton = toolButton(bar, "三大法人", true);
    marginButton = toolButton(bar, "融資融券", true);
    windowButton = toolButton(bar, "獨立視窗");
    return bar;
}

QString PriceChart::title() const
{
    return m_title->text();
}

QString PriceChart::notes() const
{
    return m_notesText;
}

QString PriceChart::readout() const
{
    if (m_lines.series.days.empty())
        return {};
    // Without a crosshair the readout is of the last bar: with 30 bars, slot 29.
    return readoutText(m_lines, m_crosshair.slot.value_or(m_lines.series.days.size() - 1));
}

QString PriceChart::chipsReadout() const
{
    if (m_lines.series.days.empty())
        return {};
    return chipsReadoutText(m_lines, m_crosshair.slot.value_or(m_lines.series.days.size() - 1));
}

QRectF PriceChart::chartArea() const
{
    // Everything under the toolbar, with 2 pixels kept clear on the right and at the bottom.
    return QRectF(rect()).adjusted(0, m_toolBar->height(), -2, -2);
}

ChartGeometry PriceChart::geometry() const
{
    // Computed anew on each call from the current size, window, panes shown and whether the bars
    // have chips.
    return geometryOf(chartArea(), QFontMetricsF(font()), m_window,
                      {m_settings.chipsPane != ChipsPane::None, m_settings.indicatorPane != IndicatorPane::None,
                       m_lines.chips.empty() ? 2 : 3});
}

void PriceChart::showNothing(const QString& why)
{
    // The window shrinks to zero slots, which the mouse, key and zoom handlers check before they
    // touch it.
    m_series = {};
    m_events.clear();
    m_chips.clear();
    m_window.reset(0, 0);
    // A non-empty m_why keeps recompute from replacing this title with the code and name, and
    // suppresses the note about missing events.
    m_why = why;
    m_title->setText(why);
    recompute();
}

void PriceChart::showSeries(DaySeries series, std::vector<PriceEvent> events, std::vector<DayChips> chips)
{
    m_series = std::move(series);
    m_events = std::move(events);
    m_chips = std::move(chips);
    m_why.clear();
    showLatestBars();
}

void PriceChart::showLatestBars()
{
    // recompute comes first because the window counts the bars of the chosen period, which are
    // fewer than the days for weeks or months.
    recompute();
    // The zoom the user chose carries over; otherwise as many slots as fit the price pane. reset
    // clamps, so with 5 bars and 60 wanted all 5 show.
    m_window.reset(m_lines.series.days.size(), m_chosenCount.value_or(slotsThatFit(geometry().price.width())));
    // The old crosshair slot may not exist among the new bars.
    m_crosshair = {};
    update();
}

// What is drawn follows the series and the settings; the window stays.
void PriceChart::recompute()
{
    m_lines = chartLines(m_series, m_events, m_settings);
    // periodChips groups the chips by the same bars that chartLines drew.
    m_lines.chips = periodChips(m_series, m_chips, m_settings.period);
    if (m_why.isEmpty()) {
        // The title says 還原權值 only when events were actually marked; with none, refreshNotes
        // explains why the prices stay as traded.
        const bool adjusted = m_settings.adjusted && !m_lines.marks.empty();
        m_title->setText(bridge::screenText(m_series.code) + " " + bridge::screenText(m_series.name) +
                         (adjusted ? "（還原權值）" : ""));
    }
    refreshNotes();
    update();
}

void PriceChart::refreshNotes()
{
    QStringList notes;
    if (m_series.unreadableDates > 0)
        notes << QStringLiteral("%1 筆的交易日期無法辨識，未畫出").arg(m_series.unreadableDates);
    if (m_series.duplicateDates > 0)
        notes << QStringLiteral("%1 筆重複的日期只畫較後匯入的一筆").arg(m_series.duplicateDates);
    if (m_settings.adjusted && m_why.isEmpty() && m_lines.marks.empty())
        notes << QStringLiteral("「Events」中沒有這段期間的除權息等事件，價格未還原：以「區間」收集，或執行 Project1 --collect-events 起日 迄日");
    if (m_settings.adjusted && m_lines.skippedEvents > 0)
        notes << QStringLiteral("%1 個事件缺少收盤價或參考價，未還原").arg(m_lines.skippedEvents);
    m_notesText = notes.join(QStringLiteral("；"));
    m_notes->setToolTip(m_notesText);
    // Elided to the label's current width; resizeEvent elides again from the whole text in
    // m_notesText.
    m_notes->setText(m_notes->fontMetrics().elidedText(m_notesText, Qt::ElideRight, m_notes->width()));
}

void PriceChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_notes->setText(m_notes->fontMetrics().elidedText(m_notesText, Qt::ElideRight, m_notes->width()));
}

void PriceChart::setAveragePeriods(std::vector<int> periods)
{
    m_settings.averagePeriods = std::move(periods);
    saveSettings();
    recompute();
}

void PriceChart::setAdjusted(bool adjusted)
{
    if (takeToggle(m_settings.adjusted, adjustedButton, adjusted))
        recompute();
}

void PriceChart::setChipsPane(ChipsPane pane)
{
    // With Margin shown, clicking Margin gives None and clicking Institutional gives
    // Institutional.
    m_settings.chipsPane = m_settings.chipsPane == pane ? ChipsPane::None : pane;
    institutionalButton->setChecked(m_settings.chipsPane == ChipsPane::Institutional);
    marginButton->setChecked(m_settings.chipsPane == ChipsPane::Margin);
    saveSettings();
    // Only a repaint: the chips are already grouped in m_lines whatever pane is shown.
    update();
}

void PriceChart::setIndicatorPane(IndicatorPane pane)
{
    m_settings.indicatorPane = pane;
    indicatorChoice->setCurrentIndex(static_cast<int>(pane));
    saveSettings();
    // recompute, since chartLines receives the settings that hold the pane.
    recompute();
}

// The bars change, so the window starts again from the latest one.
void PriceChart::setPeriod(Period period)
{
    m_settings.period = period;
    for (const auto& [button, shown] : {std::pair(dayButton, Period::Day), std::pair(weekButton, Period::Week),
                                        std::pair(monthButton, Period::Month)})
        button->setChecked(shown == period);
    saveSettings();
    showLatestBars();
}

void PriceChart::setLogScale(bool logScale)
{
    // Only a repaint: m_lines is kept as computed.
    if (takeToggle(m_settings.logScale, logScaleButton, logScale))
        update();
}

// The button's toggle comes back here too: only a change is taken, and kept for the next run.
bool PriceChart::takeToggle(bool& setting, QToolButton* button, bool on)
{
    // button->setChecked below emits toggled, which calls the setter again; this equality ends
    // that second call without saving or recomputing twice.
    if (setting == on)
        return false;
    setting = on;
    button->setChecked(on);
    saveSettings();
    return true;
}

void PriceChart::saveSettings() const
{
    // Each save writes all six keys, so any one change stores the whole current state.
    QSettings stored;
    stored.setValue(averagesKey, QString::fromStdString(periodsText(m_settings.averagePeriods)));
    stored.setValue(adjustedKey, m_settings.adjusted);
    stored.setValue(logScaleKey, m_settings.logScale);
    stored.setValue(chipsPaneKey, static_cast<int>(m_settings.chipsPane));
    stored.setValue(indicatorPaneKey, static_cast<int>(m_settings.indicatorPane));
    stored.setValue(periodKey, static_cast<int>(m_settings.period));
}

void PriceChart::askForPeriods()
{
    bool accepted = false;
    // The dialog is prefilled with the current periods in periodsText's form.
    const QString text = QInputDialog::getText(this, "均線", QStringLiteral("收盤價均線的天數，以逗號分開（2 到 %1 天，最多 %2 條）：")
                                                               .arg(longestPeriod).arg(mostAverages),
                                               QLineEdit::Normal, QString::fromStdString(periodsText(m_settings.averagePeriods)),
                                               &accepted);
    if (!accepted)
        return;
    // readPeriods gives nothing for text it cannot read, and then the old periods stay.
    if (const auto periods = readPeriods(text.toStdString()))
        setAveragePeriods(*periods);
    else
        dialogs::MessageBox::show(this, QMessageBox::Warning, "均線", QStringLiteral("無法辨識「%1」：均線天數未變更。").arg(text),
                                  QMessageBox::Ok);
}

void PriceChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only the chart area is filled; the toolbar paints itself.
    painter.fillRect(chartArea(), palette().base());
    paintChart(painter, geometry(), m_lines, m_settings, m_crosshair);
}

// Showing the latest day, the chart keeps it on the right edge, as brokers'
// charts do; scrolled back, it keeps the anchor in place.
void PriceChart::zoomBy(double factor, std::size_t anchor)
{
    // Checked before zooming. Example: 100 bars, window 60..100, zoom 0.8 at slot 70: 32 slots
    // from 62, ending at 94; the pan of 6 puts the window at 68..100.
    const bool atLatest = m_window.end() == m_window.total();
    m_window.zoom(factor, anchor);
    if (atLatest)
        m_window.pan(static_cast<std::ptrdiff_t>(m_window.total() - m_window.end()));
    // Remembered so that showLatestBars keeps this zoom for the next security or period.
    m_chosenCount = m_window.count();
    update();
}

void PriceChart::moveCrosshairTo(std::size_t slot)
{
    // With no bars, total() - 1 would wrap around.
    if (m_window.total() == 0)
        return;
    m_crosshair = {std::min(slot, m_window.total() - 1), std::nullopt};
    m_window.bringIntoView(*m_crosshair.slot);
    update();
}

void PriceChart::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() == Qt::LeftButton) {
        // The drag is measured from where it started, together with the window's first slot then.
        m_dragX = event->position().x();
        m_dragFirst = m_window.first();
    }
}

void PriceChart::mouseMoveEvent(QMouseEvent* event)
{
    const ChartGeometry g = geometry();
    if (m_window.total() == 0)
        return;
    if (m_dragX && (event->buttons() & Qt::LeftButton)) {
        // From the drag's start, not the last move, so rounding never adds up: 45 pixels left at
        // 10 pixels a slot rounds to 5 slots forward. pan receives the difference from the current
        // first slot.
        const auto moved = static_cast<std::ptrdiff_t>(std::lround((*m_dragX - event->position().x()) / g.slotWidth()));
        m_window.pan(static_cast<std::ptrdiff_t>(m_dragFirst) + moved - static_cast<std::ptrdiff_t>(m_window.first()));
    }
    m_crosshair = {g.slotAt(event->position().x()), event->position().y()};
    const QString tip = tipAt(event->position());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), tip, this);
    update();
}

void PriceChart::mouseReleaseEvent(QMouseEvent*)
{
    // Ends the drag; moves without it only move the crosshair.
    m_dragX.reset();
}

void PriceChart::mouseDoubleClickEvent(QMouseEvent*)
{
    m_window.showAll();
    // Remembered like a zoom, so the next security also shows every bar.
    m_chosenCount = m_window.count();
    update();
}

void PriceChart::wheelEvent(QWheelEvent* event)
{
    if (m_window.total() > 0)
        zoomBy(event->angleDelta().y() > 0 ? 0.8 : 1.25, geometry().slotAt(event->position().x()));
    // Accepted even without bars, so the wheel never reaches a parent widget.
    event->accept();
}

void PriceChart::leaveEvent(QEvent*)
{
    // With no crosshair, the readouts fall back to the last bar.
    m_crosshair = {};
    update();
}

void PriceChart::setCodeFinder(CodeSearch::Finder finder)
{
    m_finder = std::move(finder);
}

// A name typed through an input method arrives whole.
void PriceChart::inputMethodEvent(QInputMethodEvent* event)
{
    if (startsSearch(event->commitString()))
        m_search->start(event->commitString());
    event->accept();
}

void PriceChart::keyPressEvent(QKeyEvent* event)
{
    if (startsSearch(event->text()))
        return m_search->start(event->text());
    // Without bars, only the search keys above act here.
    if (m_window.total() == 0)
        return QWidget::keyPressEvent(event);
    const std::size_t last = m_window.total() - 1;
    // Without a crosshair, keys act from the last slot in sight: window 60..100 gives 99.
    const std::size_t at = m_crosshair.slot.value_or(m_window.end() - 1);
    switch (event->key()) {
    case Qt::Key_Left:
        // The first ← or → without a crosshair only places it on that slot without moving it.
        return moveCrosshairTo(m_crosshair.slot && at > 0 ? at - 1 : at);
    case Qt::Key_Right:
        return moveCrosshairTo(m_crosshair.slot ? std::min(at + 1, last) : at);
    case Qt::Key_Home:
        return moveCrosshairTo(0);
    case Qt::Key_End:
        return moveCrosshairTo(last);
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Zooms around the crosshair, or the last slot in sight.
        return zoomBy(0.8, at);
    case Qt::Key_Minus:
        return zoomBy(1.25, at);
    case Qt::Key_D:
        return setPeriod(Period::Day);
    case Qt::Key_W:
        return setPeriod(Period::Week);
    case Qt::Key_M:
        return setPeriod(Period::Month);
    default:
        QWidget::keyPressEvent(event);
    }
}

QString PriceChart::tipAt(QPointF position) const
{
    const ChartGeometry g = geometry();
    // Only near the date strip, widened 4 pixels each side.
    if (m_lines.marks.empty() || !g.dates.adjusted(-4, 0, 4, 0).contains(position))
        return {};
    const std::size_t slot = g.slotAt(position.x());
    QStringList tips;
    for (const EventMark& mark : m_lines.marks) {
        // A mark counts within half a slot of the pointer, never less than 5 pixels: 5 pixels at a
        // slot width of 4, 10 at 20. The mark on the slot under the pointer always counts.
        if (std::abs(g.xOf(mark.slot) - position.x()) <= std::max<qreal>(5, g.slotWidth() / 2) || mark.slot == slot)
            tips << eventText(mark.event);
    }
    return tips.join("\n");
}

void PriceChart::savePng(const std::filesystem::path& path)
{
    // The PNG is built in memory, then written and committed through AtomicFile; its exceptions
    // reach the caller, which contextMenuEvent catches.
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
    // The menu's actions call the same setters as the buttons, the checkable ones with their new
    // checked state, and are checked from m_settings when the menu opens.
    menu.addAction(adjustedButton->text(), this, &PriceChart::setAdjusted)->setCheckable(true);
    menu.actions().back()->setChecked(m_settings.adjusted);
    menu.addAction(logScaleButton->text(), this, &PriceChart::setLogScale)->setCheckable(true);
    menu.actions().back()->setChecked(m_settings.logScale);
    menu.addAction(averagesButton->text(), this, &PriceChart::askForPeriods);
    for (const auto& [button, pane] : {std::pair(institutionalButton, ChipsPane::Institutional), std::pair(marginButton, ChipsPane::Margin)}) {
        menu.addAction(button->text(), this, [this, pane] { setChipsPane(pane); })->setCheckable(true);
        menu.actions().back()->setChecked(m_settings.chipsPane == pane);
    }
    menu.addAction(windowButton->text(), this, &PriceChart::windowRequested);
    menu.addSeparator();
    QAction* save = menu.addAction("另存為 PNG 圖檔...");
    // exec returns the chosen action; any other has already run through its connection, and only
    // saving goes on.
    if (menu.exec(event->globalPos()) != save)
        return;
    const QString path = QFileDialog::getSaveFileName(this, "另存走勢圖", QString(), "PNG (*.png)");
    if (path.isEmpty())
        return;
    try {
        savePng(path.toStdString());
    } catch (const std::exception& error) {
        // The error text is read as local 8-bit text.
        dialogs::MessageBox::show(this, QMessageBox::Warning, "另存走勢圖", QString::fromLocal8Bit(error.what()), QMessageBox::Ok);
    }
}

}  // namespace chart
