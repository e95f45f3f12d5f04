// The chart as the user works it: keys, the crosshair's readout, the
// toggles kept between runs, and the marks of events.
#include "chart/price_chart.h"

#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// Weekdays from 2023/1/2, closing at 100, 101, 102, ...; the day at `gap` has no prices.
chart::DaySeries weekdays(int count, int gap = -1)
{
    chart::DaySeries series{"2330", "\xa5\x78\xbf\x6e\xb9\x71", {}, 0, 0};  // 台積電
    // 2023/1/2 is a Monday, so slot 5 falls on 1/9 and slot 20 on 1/30. The gap slot has no
    // prices, no change and no volume.
    for (sys_days day = 2023y / 1 / 2; static_cast<int>(series.days.size()) < count; day += std::chrono::days{1}) {
        if (weekday(day) == Saturday || weekday(day) == Sunday)
            continue;
        const double close = 100.0 + static_cast<double>(series.days.size());
        if (static_cast<int>(series.days.size()) == gap)
            series.days.push_back({day, {}, {}, {}, {}, {}, "", {}});
        else
            series.days.push_back({day, close - 1, close + 1, close - 2, close, 1.0, "", 1000.0});
    }
    return series;
}

struct PriceChartTest : testing::Test {
    PriceChartTest()
    {
        // Removes the stored "chart" settings group, so that toggles kept by earlier tests or runs
        // do not carry over.
        QSettings().remove("chart");
        chart = std::make_unique<chart::PriceChart>();
        // The tests' expectations on slots and widths assume this 900 by 400 size.
        chart->resize(900, 400);
        chart->show();
    }
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(chart.get(), key);
    }
    std::unique_ptr<chart::PriceChart> chart;
};

TEST_F(PriceChartTest, KeysMoveTheCrosshairADayAndZoom)
{
    chart->showSeries(weekdays(1000));
    const chart::SlotWindow& window = chart->slotWindow();
    // end() is one past the last slot shown.
    EXPECT_EQ(window.end(), 1000u) << "the latest days first";
    EXPECT_LT(window.count(), 1000u) << "as many as read well";

    press(Qt::Key_Left);
    // With no crosshair, the first Left lands on the latest slot, not the one before it.
    EXPECT_EQ(chart->crosshair(), 999u) << "the first key starts at the latest day";
    press(Qt::Key_Left, 2);
    EXPECT_EQ(chart->crosshair(), 997u);
    press(Qt::Key_Right, 5);
    EXPECT_EQ(chart->crosshair(), 999u) << "and stops there";
    press(Qt::Key_Home);
    EXPECT_EQ(chart->crosshair(), 0u);
    EXPECT_EQ(window.first(), 0u) << "the window follows the crosshair";
    // Slot 0 has close 100, so open 99, high 101 and low 98.
    EXPECT_TRUE(chart->readout().startsWith("2023/1/2　開 99.00　高 101.00　低 98.00　收 100.00")) << chart->readout().toStdString();

    const std::size_t shown = window.count();
    press(Qt::Key_Plus);
    EXPECT_LT(window.count(), shown);
    press(Qt::Key_Minus, 2);
    EXPECT_GT(window.count(), shown);
    press(Qt::Key_End);
    EXPECT_EQ(chart->crosshair(), 999u);
    EXPECT_EQ(window.end(), 1000u);

    chart->showSeries(weekdays(2000));
    EXPECT_EQ(chart->slotWindow().count(), window.count()) << "the zoom chosen stays for the next security";
    // A new series clears the crosshair but keeps the zoom.
    EXPECT_FALSE(chart->crosshair());

    const chart::ChartGeometry g = chart->geometry();
    // Moving the pointer over slot 1990 in the price pane sets the crosshair there.
    const QPointF at(g.xOf(1990), g.price.center().y());
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &move);
    EXPECT_EQ(chart->crosshair(), 1990u) << "the pointer takes the crosshair";
}

TEST_F(PriceChartTest, TheReadoutComparesWithTheLatestEarlierCloseAcrossAGap)
{
    chart->showSeries(weekdays(10, 5));
    chart->setAveragePeriods({2, 5});
    press(Qt::Key_End);
    press(Qt::Key_Left, 3);
    ASSERT_EQ(chart->crosshair(), 6u);
    // End then three Lefts gives slot 6 (close 106). Slot 5 is the gap, so the change is against
    // slot 4's 104: +2, and 2 / 104 is +1.92%.
    EXPECT_TRUE(chart->readout().contains("收 106.00　漲跌 +2.00 (+1.92%)")) << chart->readout().toStdString();
    press(Qt::Key_Left);
    EXPECT_TRUE(chart->readout().contains("收 —　漲跌 —　量 —")) << chart->readout().toStdString();
    EXPECT_FALSE(chart->lines().averages[0][5]) << "no average on the day without a close";
    // The period-5 average at slot 6 uses slots 1 to 4 and 6, which gives 104.
    EXPECT_EQ(chart->lines().averages[1][6], (101.0 + 102 + 103 + 104 + 106) / 5) << "the gap is no day of the average";
}

// The day's chips: a pane one click away, the crosshair's day read out in
// lots, buying and selling signed.
TEST_F(PriceChartTest, TheChipsPanesAndTheReadoutTellTheDaysChips)
{
    const chart::DaySeries series = weekdays(40);
    std::vector<chart::DayChips> chips(series.days.size());
    for (std::size_t day = 0; day < chips.size(); ++day) {
        const double step = static_cast<double>(day) * 1000;
        // Day 39 (step 39,000) gives foreign 45,096,258, trust -339,000 and total 43,439,034,
        // shown in thousands. Margin 19,387 + 390 = 19,777 is shown as is.
        chips[day] = {45'213'258 - 3 * step, step - 378'000, -1'318'224, 43'517'034 - 2 * step, 19'387 + step / 100,
                      1'633, 14.24, 2.04, 4.53};
    }
    chips[39].dealerNet.reset();
    chips[39].peRatio.reset();
    chart->showSeries(series, {}, chips);
    EXPECT_EQ(chart->chipsReadout(), "外資 +45,096　投信 -339　合計 +43,439　融資 19,777　融券 1,633　殖利率 2.04%　淨值比 4.53")
        << "the latest day, what it lacks left out";
    press(Qt::Key_Home);
    EXPECT_EQ(chart->chipsReadout(),
              "外資 +45,213　投信 -378　自營商 -1,318　合計 +43,517　融資 19,387　融券 1,633　本益比 14.24　殖利率 2.04%　淨值比 4.53");

    EXPECT_TRUE(chart->geometry().chips.isEmpty()) << "no pane until one is chosen";
    chart->institutionalButton->click();
    EXPECT_FALSE(chart->geometry().chips.isEmpty());
    EXPECT_GT(chart->geometry().chips.top(), chart->geometry().volume.bottom());
    chart->marginButton->click();
    EXPECT_EQ(chart->settings().chipsPane, chart::ChipsPane::Margin) << "one pane at a time";
    EXPECT_FALSE(chart->institutionalButton->isChecked());
    // A newly constructed chart reads the stored settings, which shows the choice was saved.
    EXPECT_EQ(chart::PriceChart().settings().chipsPane, chart::ChipsPane::Margin) << "kept for the next run";
    chart->marginButton->click();
    EXPECT_TRUE(chart->geometry().chips.isEmpty()) << "the chosen pane's button hides it";

    chart->showSeries(series);
    EXPECT_EQ(chart->chipsReadout(), "") << "a code without chips has no chips line";
}

TEST_F(PriceChartTest, ZoomingInKeepsTheLatestDayOnTheRightUnlessScrolledBack)
{
    chart->showSeries(weekdays(1000));
    const chart::SlotWindow& window = chart->slotWindow();
    press(Qt::Key_Plus, 3);
    // At the latest day, zooming in keeps end() at 1000 and shrinks the window from the left.
    EXPECT_EQ(window.end(), 1000u) << "the latest day stays in sight, on the right edge";
    press(Qt::Key_Home);
    const std::size_t first = window.first();
    press(Qt::Key_Plus);
    // After Home, zooming keeps first() fixed instead.
    EXPECT_EQ(window.first(), first) << "scrolled back, the crosshair's day stays where it was";
}

TEST_F(PriceChartTest, WeekBarsAndTheIndicatorPaneFollowTheChoice)
{
    chart->showSeries(weekdays(100));  // twenty weeks, Monday to Friday
    press(Qt::Key_W);
    EXPECT_TRUE(chart->weekButton->isChecked());
    EXPECT_EQ(chart->lines().series.days.size(), 20u);
    EXPECT_EQ(chart->slotWindow().end(), 20u) << "the latest week in sight";
    // The first week is slots 0 to 4, 1/2 to 1/6, so its close is Friday's, 104.
    EXPECT_EQ(chart->lines().series.days[0].close, 104.0) << "Friday's close";
    EXPECT_FALSE(chart->lines().indicators) << "no indicator until one is chosen";
    EXPECT_TRUE(chart->geometry().indicator.isEmpty());
    chart->setIndicatorPane(chart::IndicatorPane::Kd);
    ASSERT_TRUE(chart->lines().indicators);
    EXPECT_TRUE(chart->lines().indicators->k.back()) << "of the week bars";
    EXPECT_FALSE(chart->geometry().indicator.isEmpty());
    EXPECT_EQ(chart::PriceChart().settings().period, chart::Period::Week) << "kept for the next run";
    press(Qt::Key_D);
    EXPECT_EQ(chart->lines().series.days.size(), 100u);
}

// On an ex-dividend day the exchange's change is against the reference
// price, not the close before the event.
TEST_F(PriceChartTest, TheChangeOfAnExDividendDayIsAgainstItsReferencePrice)
{
    chart::DaySeries series = weekdays(30);
    series.days[20].mark = "X";
    series.days[20].change = 0.0;
    // On day 20 the close before is 119 and the reference price 115.
    chart->showSeries(series, {{series.days[20].date, 119.0, 115.0, "\xb0\xa3\xae\xa7"}});  // 除息
    chart->setAdjusted(false);
    press(Qt::Key_End);
    press(Qt::Key_Left, 9);
    ASSERT_EQ(chart->crosshair(), 20u);
    // End then nine Lefts gives slot 20. Close 120 against the reference 115 is +5, and 5 / 115 is
    // +4.35%, not +1 against 119.
    EXPECT_TRUE(chart->readout().contains("收 120.00　漲跌 +5.00 (+4.35%)")) << chart->readout().toStdString();
}

TEST_F(PriceChartTest, ALongNoteNeverWidensTheChart)
{
    chart::DaySeries series = weekdays(30);
    // Huge counts make the notes text long enough to test the width limit.
    series.unreadableDates = 123456789;
    series.duplicateDates = 987654321;
    chart->setAdjusted(true);
    chart->showSeries(series);
    EXPECT_GT(chart->notes().size(), 60) << chart->notes().toStdString();
    // 900 is the width the fixture gives the chart.
    EXPECT_LT(chart->minimumSizeHint().width(), 900) << "cut to the room there is";
}

TEST_F(PriceChartTest, TogglesAndPeriodsAreKeptForTheNextRun)
{
    chart->showSeries(weekdays(30));
    chart->adjustedButton->click();
    chart->logScaleButton->click();
    chart->setAveragePeriods({10, 30});
    // With adjusted prices on and no events, the notes say how to get events.
    EXPECT_TRUE(chart->notes().contains("--collect-events")) << "no events to adjust for: how to get them";

    const chart::PriceChart next;
    EXPECT_TRUE(next.settings().adjusted);
    EXPECT_TRUE(next.settings().logScale);
    EXPECT_EQ(next.settings().averagePeriods, (std::vector{10, 30}));
    EXPECT_TRUE(next.adjustedButton->isChecked());
    EXPECT_TRUE(next.logScaleButton->isChecked());

    chart->setAdjusted(false);
    chart->setLogScale(false);
    // Each newly constructed chart reads the settings just written.
    EXPECT_FALSE(chart::PriceChart().settings().adjusted);
    EXPECT_FALSE(chart::PriceChart().settings().logScale);
}

TEST_F(PriceChartTest, AdjustedPricesAndTheEventMarksTellTheirNumbers)
{
    const chart::DaySeries series = weekdays(30);
    // Close before 200 and reference 50 give a factor of 0.25 for every slot before 20.
    const chart::PriceEvent split{series.days[20].date, 200.0, 50.0, "\xa4\xc0\xb3\xce"};  // 分割
    chart->showSeries(series, {split});
    EXPECT_EQ(chart->lines().series.days[0].close, 100.0) << "as traded";
    EXPECT_EQ(chart->title(), "2330 台積電");

    chart->setAdjusted(true);
    // Slot 0's traded close of 100 becomes 25, while slot 20 and later stay as traded.
    EXPECT_EQ(chart->lines().series.days[0].close, 25.0);
    EXPECT_EQ(chart->lines().series.days[20].close, 120.0) << "the latest prices stay";
    EXPECT_EQ(chart->title(), "2330 台積電（還原權值）");
    // With an event to adjust for, there is nothing to note.
    EXPECT_TRUE(chart->notes().isEmpty()) << chart->notes().toStdString();

    const chart::ChartGeometry g = chart->geometry();
    // Just below the top of the dates axis, at slot 20 where the mark sits.
    const QPointF mark(g.xOf(20), g.dates.top() + 3);
    EXPECT_EQ(chart->tipAt(mark), "2023/1/30 分割\n前收盤 200.00　參考價 50.00");
    EXPECT_TRUE(chart->tipAt(QPointF(g.xOf(5), g.dates.top() + 3)).isEmpty());
    EXPECT_TRUE(chart->tipAt(QPointF(g.xOf(20), g.price.center().y())).isEmpty()) << "only on the axis";
}

}  // namespace
