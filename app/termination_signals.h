#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// TERM, INT and HUP (a logout, a job's time running out, Ctrl+C) as a Qt
// signal on the event loop, so that they end the program the way closing
// its window or cancelling its job does: the date in flight dropped whole,
// nothing half-written, the temporary folder removed. One at a time.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // From the first instruction on, a signal is noted instead of ending the
    // process on the spot, half-way through a write; an object made later
    // hears of it on the event loop.
    static void catchFromNow();
    // Whether any of them arrived: the process then ends with status 1.
    static bool anyReceived();

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // name: "SIGTERM", "SIGINT" or "SIGHUP".
    void received(const QString& name);

private:
    void readSignal();

    QSocketNotifier* m_notifier;
};
