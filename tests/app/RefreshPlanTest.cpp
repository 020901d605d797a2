// When refreshes fall: each wait spread at random by up to a tenth of the
// interval, and the network's return calling for a round only when the last
// one is stale.
#include <gtest/gtest.h>

#include "app/RefreshPlan.h"

namespace {

using namespace std::chrono_literals;
using refreshplan::Clock;

TEST(RefreshPlan, EachWaitIsTheIntervalAndUpToATenthMore) {
    const struct {
        std::chrono::milliseconds interval;
        double random;
        std::chrono::milliseconds wait;
    } cases[] = {
        {30min, 0.0, 30min},  // never sooner than the interval
        {30min, 0.5, 31min + 30s},
        {30min, 0.999, 32min + 59820ms},
        {30min, 1.0, 33min},  // never later than a tenth more
        {5min, 0.25, 5min + 7500ms},
        {1s, 0.5, 1050ms},     // the tests' intervals in seconds
        {0ms, 0.5, 0ms},       // no refresh
        {30min, -3.0, 30min},  // a source out of its range is held to it
        {30min, 7.0, 33min},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.interval.count() << " ms, " << c.random);
        int draws = 0;
        EXPECT_EQ(refreshplan::nextWait(c.interval,
                                        [&] {
                                            ++draws;
                                            return c.random;
                                        }),
                  c.wait);
        EXPECT_LE(draws, 1);
    }
}

TEST(RefreshPlan, TheNetworksReturnCallsOnlyForAStaleSource) {
    const Clock::time_point now = Clock::now();
    const struct {
        const char* name;
        std::chrono::milliseconds interval;
        std::optional<Clock::time_point> lastFetched;
        bool due;
    } cases[] = {
        {"fetched a moment ago", 30min, now - 1s, false},
        {"fetched just under an interval ago", 30min, now - 30min + 1s, false},
        {"fetched an interval ago", 30min, now - 30min, true},
        {"the start's own download still owed", 30min, std::nullopt, true},
        {"a clock set back", 30min, now + 1h, true},
        {"no refresh", 0ms, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refreshplan::dueOnReconnect(c.interval, now, c.lastFetched), c.due);
    }
}

}  // namespace
