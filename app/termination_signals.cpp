/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal. The handler only sets a flag and writes the
 * signal's number as one byte into a pipe, and a socket notifier on the pipe's read end drains it
 * on the event loop. The constructor calls catchFromNow, which sets up the process-wide pipe and
 * handlers only once.
 */
#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A handler may do next to nothing: it notes the signal and writes its
// number down a pipe, and the event loop reads it there.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t anySignal = 0;

void noteSignal(int number)
{
    anySignal = 1;
    const char byte = static_cast<char>(number);
    // The write end is non-blocking, so a full pipe drops the byte rather than stall the handler;
    // the flag is set either way.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

QString nameOf(int number)
{
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("SIGHUP");
    }
}

}  // namespace

void TerminationSignals::catchFromNow()
{
    if (signalPipe[0] >= 0)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("cannot make a pipe for signals");
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (const int number : handledSignals)
        ::sigaction(number, &action, nullptr);
}

bool TerminationSignals::anyReceived()
{
    return anySignal != 0;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    catchFromNow();
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
}

TerminationSignals::~TerminationSignals()
{
    delete m_notifier;
}

void TerminationSignals::readSignal()
{
    char byte = 0;
    // Reads until the non-blocking pipe is empty, so several signals give several emits.
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit received(nameOf(static_cast<unsigned char>(byte)));
}
