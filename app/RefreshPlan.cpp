/*
 * Works out the randomly spread wait between refresh rounds and whether a returning network calls
 * for one at once.
 */
#include "app/RefreshPlan.h"

#include <algorithm>

namespace refreshplan {

std::chrono::milliseconds nextWait(std::chrono::milliseconds interval,
                                   const std::function<double()>& random) {
    if (interval.count() <= 0)
        return std::chrono::milliseconds(0);
    const double share = std::clamp(random(), 0.0, 1.0);
    // With 600000 ms and a share of 0.5, this adds 30000 ms.
    return interval + std::chrono::milliseconds(
                          std::chrono::milliseconds::rep(double(interval.count()) / 10 * share));
}

bool dueOnReconnect(std::chrono::milliseconds interval, Clock::time_point now,
                    std::optional<Clock::time_point> lastFetched) {
    if (interval.count() <= 0)
        return false;
    // A last download in the future would give a negative age, which never reaches the interval.
    return !lastFetched || now < *lastFetched || now - *lastFetched >= interval;
}

}  // namespace refreshplan
