#pragma once

#include <chrono>
#include <functional>
#include <optional>

// When the rounds of refreshes fall. Tickers started together (a fleet of
// desktops logging in at nine) must not ask their servers in the same second
// for ever after: each wait gets a random spread, and nothing but the start's
// own download comes before a whole interval has passed.
namespace refreshplan {

using Clock = std::chrono::system_clock;

// The wait before the next round: `interval` and a spread of up to a tenth of
// it, `random()` giving where in that tenth (a number from 0 to 1). Zero for
// a zero interval (no refresh).
std::chrono::milliseconds nextWait(std::chrono::milliseconds interval,
                                   const std::function<double()>& random);

// Whether the network coming back at `now` calls for a round at once: when the
// last good download is an interval old or more, or lies in the future of a
// clock set back. Without one, the start's own download is still owed, and
// comes now.
bool dueOnReconnect(std::chrono::milliseconds interval, Clock::time_point now,
                    std::optional<Clock::time_point> lastFetched);

}  // namespace refreshplan
