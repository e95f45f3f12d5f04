/*
 * Runs the start/stop bookkeeping shared by answer runs, reporting completion only when no stop
 * reason and no failures were recorded.
 */
#include "collect/answer_run.h"

#include "collect/run_end.h"

#include <utility>

namespace collect {

void AnswerRun::stop(const QString& reason)
{
    // std::exchange clears the flag and returns its old value, so a second stop, such as a cancel
    // after the run ended, emits nothing.
    if (!std::exchange(m_running, false))
        return;
    m_stopReason = reason;
    emit finished(reason.isEmpty() && m_failures.isEmpty(), runEndText(reason, m_failures));
}

}  // namespace collect
