/*
 * Tests per-host request spacing: waitFor(host) returns how long to wait so that at least the
 * interval has passed since that host's latest requested() call. A hand-driven clock replaces real
 * time, so each case sets the elapsed time exactly and every expected wait is plain subtraction.
 */
#include "exchange/request_limiter.h"

#include <gtest/gtest.h>

using namespace exchange;
using namespace std::chrono_literals;

namespace {

// Time moves only when the test says so.
class HandClock : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return m_now; }
    void advance(std::chrono::steady_clock::duration by) { m_now += by; }

private:
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};

const std::string twse = "www.twse.com.tw";
const std::string tpex = "www.tpex.org.tw";

TEST(RequestLimiter, TheFirstRequestToAHostGoesAtOnce)
{
    HandClock clock;
    const RequestLimiter limiter(5s, clock);
    // With no earlier request for the host there is nothing to wait for.
    EXPECT_EQ(limiter.waitFor(twse), 0ms);
}

TEST(RequestLimiter, ALaterRequestWaitsTheRestOfTheInterval)
{
    // Each case requests, lets since pass, then expects the interval minus since, floored at zero:
    // 3200 ms after with a 5 s interval leaves 1800 ms, and from 5000 ms on the wait is zero.
    const struct {
        std::chrono::milliseconds since;
        std::chrono::milliseconds wait;
    } cases[] = {
        {0ms, 5000ms},
        {1ms, 4999ms},
        {3200ms, 1800ms},
        {4999ms, 1ms},
        {5000ms, 0ms},
        {60s, 0ms},
    };
    for (const auto& c : cases) {
        // A fresh clock and limiter per case, so no earlier case leaves a request behind.
        HandClock clock;
        RequestLimiter limiter(5s, clock);
        limiter.requested(twse);
        clock.advance(c.since);
        EXPECT_EQ(limiter.waitFor(twse), c.wait) << c.since.count() << " ms after";
    }
}

TEST(RequestLimiter, WaitingCountsFromTheLatestRequest)
{
    HandClock clock;
    RequestLimiter limiter(5s, clock);
    limiter.requested(twse);
    clock.advance(6s);
    // The second request at 6 s restarts the interval: 2 s later the wait is 5 − 2 = 3 s, not
    // zero.
    limiter.requested(twse);
    clock.advance(2s);
    EXPECT_EQ(limiter.waitFor(twse), 3s);
}

TEST(RequestLimiter, HostsAreSpacedIndependently)
{
    HandClock clock;
    RequestLimiter limiter(5s, clock);
    limiter.requested(twse);
    clock.advance(2s);
    EXPECT_EQ(limiter.waitFor(tpex), 0ms);
    limiter.requested(tpex);
    clock.advance(1s);
    // twse was requested 3 s ago and tpex 1 s ago, so they wait 5 − 3 = 2 s and 5 − 1 = 4 s.
    EXPECT_EQ(limiter.waitFor(twse), 2s);
    EXPECT_EQ(limiter.waitFor(tpex), 4s);
}

TEST(RequestLimiter, ANoIntervalNeverWaits)
{
    HandClock clock;
    // With a zero interval even two requests at the same instant leave nothing to wait.
    RequestLimiter limiter(0ms, clock);
    limiter.requested(twse);
    limiter.requested(twse);
    EXPECT_EQ(limiter.waitFor(twse), 0ms);
}

}  // namespace
