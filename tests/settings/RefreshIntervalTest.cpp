// The refresh interval as read from [Load] "refresh".
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "settings/RefreshInterval.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

TEST(RefreshInterval, FromStoredMinutes) {
    const struct {
        std::string_view stored;
        milliseconds interval;
    } cases[] = {
        {"30", minutes(30)},
        {" 45 ", minutes(45)},
        {"0", milliseconds(0)},  // never
        {"-0", milliseconds(0)},
        {"1", minutes(5)},  // too often counts as the shortest interval
        {"4.9", minutes(5)},
        {"-3", minutes(5)},
        {"7.5", seconds(450)},
        {"", minutes(30)},  // not a number: the default
        {"soon", minutes(30)},
        {"10min", minutes(30)},
        {"1e9", milliseconds(2147483647)},  // as long as a timer can wait
    };
    for (const auto& c : cases)
        EXPECT_EQ(refreshinterval::fromStored(c.stored), c.interval) << '"' << c.stored << '"';
}

TEST(RefreshInterval, TestOverrideInSecondsOnlyWhenWhole) {
    const struct {
        std::optional<std::string_view> testSeconds;
        milliseconds interval;
    } cases[] = {
        {std::nullopt, minutes(10)}, {"2", seconds(2)},   {"0", milliseconds(0)}, {"", minutes(10)},
        {"1.5", minutes(10)},        {"-2", minutes(10)}, {"86401", minutes(10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refreshinterval::withTestOverride("10", c.testSeconds), c.interval)
            << (c.testSeconds ? *c.testSeconds : "none");
}

}  // namespace
