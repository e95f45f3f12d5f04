/*
 * Spaces requests per host by remembering when each host was last asked, as read from the injected
 * Clock. waitFor only reads that time; the caller must call requested when it actually sends, or
 * the host is never spaced.
 */
#include "exchange/request_limiter.h"

#include <algorithm>

namespace exchange {

RequestLimiter::RequestLimiter(std::chrono::milliseconds interval, const Clock& clock)
    : m_interval(interval), m_clock(clock)
{
}

std::chrono::milliseconds RequestLimiter::waitFor(const std::string& host) const
{
    const auto last = m_lastRequest.find(host);
    // A host never asked may be asked at once.
    if (last == m_lastRequest.end())
        return std::chrono::milliseconds::zero();
    const auto passed = m_clock.now() - last->second;
    // Rounded up so that waiting the answer is always enough.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(m_interval - passed);
    // Once the interval has passed, the difference is negative and is clamped to zero.
    return std::max(remaining, std::chrono::milliseconds::zero());
}

void RequestLimiter::requested(const std::string& host)
{
    m_lastRequest[host] = m_clock.now();
}

}  // namespace exchange
