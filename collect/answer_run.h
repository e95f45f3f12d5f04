#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace collect {

// A run over the exchanges' answers that goes on past what fails: each
// failure is kept to be named at the end, the run stops early only for a
// refusal, a cancel or a save that failed, and it tells its end once.
class AnswerRun : public QObject {
    Q_OBJECT

public:
    bool isRunning() const { return m_running; }
    // Why it stopped before its end (refused, cancelled, a save that failed); empty otherwise.
    const QString& stopReason() const { return m_stopReason; }
    // Each answer, span or row that did not read.
    const QStringList& failures() const { return m_failures; }

signals:
    void logged(const QString& line);
    // What is being asked or waited for: a countdown.
    void statusChanged(const QString& status);
    // completed: everything asked and read; message: as runEndText tells it.
    void finished(bool completed, const QString& message);

protected:
    void begin() { m_running = true; }
    // Tells the end, once: reason empty when the run got to its end.
    void stop(const QString& reason);
    void addFailure(const QString& failure) { m_failures.push_back(failure); }

private:
    bool m_running = false;
    QString m_stopReason;
    QStringList m_failures;
};

}  // namespace collect
