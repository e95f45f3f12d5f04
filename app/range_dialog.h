#pragma once

#include "collect/range_run.h"

#include "tables/regional_settings.h"

#include <QDialog>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DateEdit;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The "區間" dialog: a range of dates to collect, its progress and its log.
// It shows a range run; the window makes the run, since the run works on
// the window's tables.
class RangeDialog : public QDialog {
    Q_OBJECT

public:
    using RunMaker = std::function<std::unique_ptr<collect::RangeRun>(const collect::RangeRun::Range&)>;

    RangeDialog(const tables::RegionalSettings& settings, std::chrono::milliseconds requestInterval, RunMaker makeRun,
                QWidget* parent);
    ~RangeDialog() override;

    // Offers from..to, as the dialog opens.
    void offer(QDate from, QDate to);
    // Offers the day after the latest date collected (without one, the last
    // thirty days) up to today.
    void offerAfter(std::optional<std::chrono::sys_days> latestCollected);
    bool isRunning() const;
    void start();
    void cancel();
    // The window closes: a range under way is cancelled, after asking
    // whether to (unless ask is false: a signal ends the program). False
    // when the answer is to go on.
    bool stopForClose(bool ask);

    DateEdit* fromEdit;
    DateEdit* toEdit;
    QCheckBox* wholeMarket;
    QCheckBox* chips;  // the day's chips of the range's trading dates too
    QCheckBox* skipCollected;
    QCheckBox* saveEachDay;
    QLabel* estimate;
    QPushButton* startButton;
    QPushButton* cancelButton;
    QProgressBar* progress;
    QLabel* dateInFlight;
    QLabel* recordsAdded;
    QLabel* timeLeft;
    QListWidget* log;

signals:
    void runningChanged(bool running);

private:
    void layOut();
    void showEstimate();
    void showProgress();
    void finish(bool completed, const QString& message);

    std::chrono::milliseconds m_interval;
    RunMaker m_makeRun;
    std::unique_ptr<collect::RangeRun> m_run;
    bool m_cancelled = false;  // by the user, in the run under way
};
