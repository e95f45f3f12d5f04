#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace range {

using Day = std::chrono::sys_days;

// Texts here are code page 950, as everywhere in the core.

// What became of one date's request.
struct DayResult {
    enum class Kind { Imported, NoTrading, Failed, Blocked };
    Kind kind;
    std::string text;  // Imported: what came and what was added; otherwise the message
    std::vector<std::string> problems = {};  // Imported: what of the date did not read or was not kept
};

// One line of the range's log: a date and what became of it.
struct LogLine {
    Day date;
    std::string text;
};

// The dates of a range and what to do about each, as a small state machine:
// the driver asks next(), does what it says, and reports a fetch back with
// fetched(). Sundays and, when asked, dates already collected are passed
// without a request (a Saturday is asked: the exchange has traded on
// make-up Saturdays); a failed request is retried twice after growing waits,
// then that date is given up and the next asked; the exchange's block stops
// the range at once. What failed is kept, to be named at the end.
class RangePlan {
public:
    struct Step {
        enum class Kind { Fetch, Wait, Finished, Stopped };
        Kind kind;
        Day date{};
        std::chrono::seconds wait{};  // Wait: before date is fetched again
        std::string message;          // Stopped: why
    };
    static constexpr std::chrono::seconds retryWaits[] = {std::chrono::seconds(10), std::chrono::seconds(30)};

    RangePlan(Day from, Day to, bool skipCollected, std::function<bool(Day)> isCollected);

    Step next();
    void fetched(const DayResult& result);
    // Stops before the next request, saying why.
    void cancel(std::string reason);

    const std::vector<LogLine>& log() const { return m_log; }
    // The dates given up and what of the others did not read, in order.
    const std::vector<LogLine>& failures() const { return m_failures; }
    // Days from the date in hand to the end that may need a request.
    int daysLeftToAsk() const;
    int dateCount() const;
    int datesDone() const;

private:
    void advance();

    Day m_from;
    Day m_to;
    Day m_date;
    bool m_skipCollected;
    std::function<bool(Day)> m_isCollected;
    int m_retries = 0;
    bool m_waitDue = false;
    std::string m_cancelReason;
    std::string m_stopMessage;
    std::vector<LogLine> m_log;
    std::vector<LogLine> m_failures;
};

// How long the days left to ask take at the pace of the requests made so
// far (the waits and retries among them), or at interval each before the
// first: what a person following a long backfill wants to know.
std::chrono::seconds timeLeft(int daysLeft, int requestsMade, std::chrono::seconds elapsed,
                              std::chrono::milliseconds interval);

// The exchanges never trade on a Sunday.
bool isSunday(Day day);
// The days from first to last that are no Sunday: each needs a request at most.
int daysToAsk(Day first, Day last);

}  // namespace range
