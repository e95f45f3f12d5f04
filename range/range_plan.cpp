/*
 * Walks a range of dates one day at a time, as a state machine the driver polls with next() and
 * feeds with fetched(). m_date is the date in hand: next() moves it past Sundays and skipped
 * dates, and fetched() moves it past a date once that date is settled. A failure sets a wait that
 * next() returns once before the same date is fetched again. A block or a cancel makes every later
 * call return Stopped.
 */
#include "range/range_plan.h"

#include "tables/cp950.h"

namespace range {

bool isSunday(Day day)
{
    return std::chrono::weekday(day) == std::chrono::Sunday;
}

RangePlan::RangePlan(Day from, Day to, bool skipCollected, std::function<bool(Day)> isCollected)
    : m_from(from), m_to(to), m_date(from), m_skipCollected(skipCollected), m_isCollected(std::move(isCollected))
{
}

RangePlan::Step RangePlan::next()
{
    // A block is reported ahead of a cancel, and both repeat on every later call.
    if (!m_stopMessage.empty())
        return {Step::Kind::Stopped, m_date, {}, m_stopMessage};
    if (!m_cancelReason.empty())
        return {Step::Kind::Stopped, m_date, {}, m_cancelReason};
    if (m_waitDue) {
        m_waitDue = false;
        // m_retries was already raised in fetched(), hence the minus one: the first failure waits
        // retryWaits[0], 10 seconds, the second 30.
        return {Step::Kind::Wait, m_date, retryWaits[m_retries - 1], {}};
    }
    for (; m_date <= m_to; advance()) {
        if (isSunday(m_date))
            m_log.push_back({m_date, tables::toCp950("週日，不交易")});
        else if (m_skipCollected && m_isCollected(m_date))
            m_log.push_back({m_date, tables::toCp950("略過 (已有)")});
        else
            return {Step::Kind::Fetch, m_date, {}, {}};
    }
    return {Step::Kind::Finished, m_to, {}, {}};
}

void RangePlan::fetched(const DayResult& result)
{
    switch (result.kind) {
    case DayResult::Kind::Imported:
        m_log.push_back({m_date, result.text});
        for (const std::string& problem : result.problems)
            m_failures.push_back({m_date, problem});
        advance();
        return;
    case DayResult::Kind::NoTrading:
        m_log.push_back({m_date, tables::toCp950("無交易資料")});
        advance();
        return;
    case DayResult::Kind::Failed:
        // With two waits a date is asked three times: failures one and two wait, the third gives
        // the date up and moves on.
        if (m_retries < static_cast<int>(std::size(retryWaits))) {
            m_log.push_back({m_date, result.text + tables::toCp950("（" + std::to_string(retryWaits[m_retries].count()) + " 秒後重試）")});
            ++m_retries;
            m_waitDue = true;
            return;
        }
        m_log.push_back({m_date, result.text});
        m_failures.push_back({m_date, result.text});
        advance();
        return;
    case DayResult::Kind::Blocked:
        m_log.push_back({m_date, result.text});
        // The date is not advanced; next() returns Stopped from now on.
        m_stopMessage = result.text;
        return;
    }
}

void RangePlan::cancel(std::string reason)
{
    m_cancelReason = std::move(reason);
}

void RangePlan::advance()
{
    m_date += std::chrono::days(1);
    // A new date starts with no retries and no pending wait.
    m_retries = 0;
    m_waitDue = false;
}

std::chrono::seconds timeLeft(int daysLeft, int requestsMade, std::chrono::seconds elapsed,
                              std::chrono::milliseconds interval)
{
    if (requestsMade == 0)
        return std::chrono::ceil<std::chrono::seconds>(interval * daysLeft);
    // After that, the average pace so far: 100 seconds for 5 requests, with 20 days left, gives
    // 400 seconds.
    return elapsed * daysLeft / requestsMade;
}

int daysToAsk(Day first, Day last)
{
    int count = 0;
    for (Day day = first; day <= last; day += std::chrono::days(1))
        count += isSunday(day) ? 0 : 1;
    return count;
}

int RangePlan::daysLeftToAsk() const
{
    return daysToAsk(m_date, m_to);
}

int RangePlan::dateCount() const
{
    return m_to < m_from ? 0 : static_cast<int>((m_to - m_from).count()) + 1;
}

int RangePlan::datesDone() const
{
    // m_date is capped at the day after m_to, so a finished 10-day range counts 10 done, matching
    // dateCount.
    return static_cast<int>((std::min(m_date, m_to + std::chrono::days(1)) - m_from).count());
}

}  // namespace range
