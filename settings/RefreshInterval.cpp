/*
 * Turns the refresh setting, stored as text in minutes, into a timer's milliseconds.
 * withTestOverride() prefers a valid count of seconds and otherwise hands over to fromStored(),
 * which parses the text or the default and lets fromMinutes() apply the limits.
 */
#include "settings/RefreshInterval.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "settings/Settings.h"

namespace refreshinterval {
namespace {

// A timer counts in int milliseconds: about 24 days at most.
constexpr double kLongestMilliseconds = std::numeric_limits<int>::max();

std::chrono::milliseconds fromMinutes(double minutes) {
    // Zero stays zero; without this the minimum below would raise it.
    if (minutes == 0)
        return std::chrono::milliseconds(0);
    minutes = std::max(minutes, kShortestMinutes);
    // Capped before the cast: 50,000 minutes would be 3,000,000,000 ms, beyond an int, and becomes
    // 2,147,483,647.
    return std::chrono::milliseconds(
        static_cast<long long>(std::min(minutes * 60'000.0, kLongestMilliseconds)));
}

}  // namespace

std::chrono::milliseconds fromStored(std::string_view minutes) {
    const std::optional<double> number = settings::toNumber(minutes);
    return fromMinutes(number ? *number : *settings::toNumber(keys::RefreshMinutes.defaultValue));
}

std::chrono::milliseconds withTestOverride(std::string_view minutes,
                                           std::optional<std::string_view> testSeconds) {
    if (testSeconds) {
        int seconds = 0;
        const auto [end, error] = std::from_chars(
            testSeconds->data(), testSeconds->data() + testSeconds->size(), seconds);
        // The whole text must be the number, so "30s" is refused and the stored minutes count. The
        // override skips the shortest interval: "5" gives 5000 ms.
        if (error == std::errc() && end == testSeconds->data() + testSeconds->size() &&
            seconds >= 0 && seconds <= 86'400)
            return std::chrono::seconds(seconds);
    }
    return fromStored(minutes);
}

}  // namespace refreshinterval
