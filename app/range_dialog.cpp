/*
 * Shows a dialog that turns a typed date range and four options into a range run, made by the
 * caller-supplied RunMaker, then mirrors the run's log, status and progress until it finishes. The
 * estimate label is recomputed whenever a date edit finishes or the chips box toggles, and again
 * before each start so typed text is committed. A new start replaces the previous run, which its
 * unique_ptr then destroys. m_cancelled is reset on each start and lets finish tell a user's
 * cancel from a failure.
 */
#include "app/range_dialog.h"

#include "app/date_edit.h"
#include "app/error_report.h"

#include "bridge/dates.h"
#include "collect/run_end.h"
#include "dialogs/message_box.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

RangeDialog::RangeDialog(const tables::RegionalSettings& settings, std::chrono::milliseconds requestInterval,
                         RunMaker makeRun, QWidget* parent)
    : QDialog(parent),
      fromEdit(new DateEdit(settings, this)),
      toEdit(new DateEdit(settings, this)),
      wholeMarket(new QCheckBox("全市場（上市、上櫃的所有證券，權證除外；不改變清單）", this)),
      chips(new QCheckBox("籌碼（三大法人、融資融券、本益比；每個交易日多 6 次要求）", this)),
      skipCollected(new QCheckBox("略過已有的日期", this)),
      saveEachDay(new QCheckBox("每完成一日即存檔", this)),
      estimate(new QLabel(this)),
      startButton(new QPushButton("開始", this)),
      cancelButton(new QPushButton("取消", this)),
      progress(new QProgressBar(this)),
      dateInFlight(new QLabel(this)),
      recordsAdded(new QLabel(this)),
      timeLeft(new QLabel(this)),
      log(new QListWidget(this)),
      m_interval(requestInterval),
      m_makeRun(std::move(makeRun))
{
    setWindowTitle("區間匯入");
    skipCollected->setChecked(true);
    saveEachDay->setChecked(true);
    // Cancel stays disabled until start hands over a run, and finish disables it again.
    cancelButton->setEnabled(false);
    layOut();
    for (DateEdit* edit : {fromEdit, toEdit})
        connect(edit, &QLineEdit::editingFinished, this, &RangeDialog::showEstimate);
    connect(chips, &QCheckBox::toggled, this, &RangeDialog::showEstimate);
    connect(startButton, &QPushButton::clicked, this, &RangeDialog::start);
    connect(cancelButton, &QPushButton::clicked, this, &RangeDialog::cancel);
}

RangeDialog::~RangeDialog() = default;

void RangeDialog::layOut()
{
    auto* form = new QFormLayout;
    form->addRow("起始日期", fromEdit);
    form->addRow("結束日期", toEdit);
    form->addRow("資料來源", new QLabel("證交所與櫃買中心：清單中的證券，或全市場", this));
    form->addRow(wholeMarket);
    form->addRow(chips);
    form->addRow(skipCollected);
    form->addRow(saveEachDay);
    form->addRow(estimate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    for (QWidget* widget : std::initializer_list<QWidget*>{progress, dateInFlight, recordsAdded, timeLeft, log})
        layout->addWidget(widget);
    resize(460, 480);
}

void RangeDialog::offer(QDate from, QDate to)
{
    fromEdit->setDate(from);
    toEdit->setDate(to);
    showEstimate();
}

void RangeDialog::offerAfter(std::optional<std::chrono::sys_days> latestCollected)
{
    const QDate today = QDate::currentDate();
    // With a latest collected day D the range is D+1 to today; without one it is today minus 30
    // days to today. If D is today, from lands after to, and the estimate then asks for dates
    // again.
    offer(latestCollected ? bridge::toQDate(*latestCollected).addDays(1) : today.addDays(-30), today);
}

bool RangeDialog::isRunning() const
{
    // False before the first start, since m_run is null until then.
    return m_run && m_run->isRunning();
}

// Each day but Sunday takes one request at least, spaced by the interval.
void RangeDialog::showEstimate()
{
    // Commits each edit's typed text first, so that date() below reflects it.
    fromEdit->commitText();
    toEdit->commitText();
    const auto from = fromEdit->date();
    const auto to = toEdit->date();
    if (!from || !to || *to < *from) {
        estimate->setText("請填入起始與結束日期");
        return;
    }
    // The request count is days times the per-day count: 10 days with chips checked give 70
    // requests, none done yet, paced by m_interval.
    const int days = range::daysToAsk(bridge::toDay(*from), bridge::toDay(*to));
    // The chips are six more answers a trading day.
    const int requestsPerDay = chips->isChecked() ? 7 : 1;
    estimate->setText(QStringLiteral("要查詢 %1 天（週日略過），每次要求間隔 %2 秒，預計約需 %3")
                          .arg(days)
                          .arg(std::chrono::duration<double>(m_interval).count())
                          .arg(collect::durationText(range::timeLeft(days * requestsPerDay, 0, {}, m_interval))));
}

void RangeDialog::start()
{
    // Refreshes the label and commits typed text, so an invalid range ends here with the prompt
    // showing.
    showEstimate();
    const auto from = fromEdit->date();
    const auto to = toEdit->date();
    // A second click while running, a missing date or a reversed range does nothing.
    if (isRunning() || !from || !to || *to < *from)
        return;
    log->clear();
    m_cancelled = false;
    // Assigning here replaces any earlier run; its connections go with the destroyed object.
    m_run = m_makeRun({bridge::toDay(*from), bridge::toDay(*to), skipCollected->isChecked(), saveEachDay->isChecked(),
                       wholeMarket->isChecked(), chips->isChecked()});
    connect(m_run.get(), &collect::RangeRun::logged, this, [this](const QString& line) {
        log->addItem(line);
        log->scrollToBottom();
        // Progress is refreshed on each log line, not on a timer.
        showProgress();
    });
    connect(m_run.get(), &collect::RangeRun::statusChanged, dateInFlight, &QLabel::setText);
    connect(m_run.get(), &collect::RangeRun::finished, this, &RangeDialog::finish);
    startButton->setEnabled(false);
    cancelButton->setEnabled(true);
    emit runningChanged(true);
    m_run->start();
}

void RangeDialog::cancel()
{
    if (!isRunning())
        return;
    // The flag is set before the run is asked to stop, so finish sees it even if the run reports
    // back at once.
    m_cancelled = true;
    m_run->cancel();
}

bool RangeDialog::stopForClose(bool ask)
{
    if (!isRunning())
        return true;
    // With ask false, no question is shown and the run is cancelled outright.
    if (ask && dialogs::MessageBox::show(parentWidget(), QMessageBox::Question, QCoreApplication::applicationName(),
                                         "區間匯入尚未完成。要取消匯入並關閉視窗嗎？",
                                         QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    cancel();
    // True means the caller may close; the run was asked to stop but is not waited for here.
    return true;
}

void RangeDialog::showProgress()
{
    const range::RangePlan& plan = m_run->plan();
    // The maximum is kept at 1 or more, because a range of 0 to 0 would turn the bar into a busy
    // indicator.
    progress->setRange(0, std::max(plan.dateCount(), 1));
    progress->setValue(plan.datesDone());
    recordsAdded->setText(QStringLiteral("已加入 %1 筆").arg(m_run->recordsAdded()));
    timeLeft->setText(m_run->progressText());
}

void RangeDialog::finish(bool completed, const QString& message)
{
    showProgress();
    // A false completed covers both a cancel and a failure.
    dateInFlight->setText(completed ? QStringLiteral("完成") : QStringLiteral("未完成"));
    startButton->setEnabled(true);
    cancelButton->setEnabled(false);
    emit runningChanged(false);
    // A cancel alone is no news to the one who asked for it.
    if (!completed && !(m_cancelled && m_run->failures().isEmpty()))
        reportError(this, message);
}
