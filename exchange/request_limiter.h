#pragma once

#include <chrono>
#include <map>
#include <string>

namespace exchange {

// The time as the limiter sees it: the steady clock in the program, a clock
// of their own in tests, which never sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

class SteadyClock : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
};

// Spaces the requests to each host: the exchanges ban addresses that ask
// faster than about one request every few seconds.
class RequestLimiter {
public:
    RequestLimiter(std::chrono::milliseconds interval, const Clock& clock);

    // How long a request to host must still wait; zero when it may go now.
    std::chrono::milliseconds waitFor(const std::string& host) const;
    // A request to host goes out now.
    void requested(const std::string& host);

    std::chrono::milliseconds interval() const { return m_interval; }
    const Clock& clock() const { return m_clock; }

private:
    std::chrono::milliseconds m_interval;
    const Clock& m_clock;
    std::map<std::string, std::chrono::steady_clock::time_point> m_lastRequest;
};

}  // namespace exchange
