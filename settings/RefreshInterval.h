#pragma once

#include <chrono>
#include <optional>
#include <string_view>

// How often the ticker downloads its current source again.
namespace refreshinterval {

// A shorter interval would only load the news services, not bring news sooner.
inline constexpr double kShortestMinutes = 5;

// The time between two downloads for a stored [Load] "refresh" text, in
// minutes: 0 means never (a zero interval), anything below 5 counts as 5 and a
// text that is not a number reads as the key's default.
std::chrono::milliseconds fromStored(std::string_view minutes);

// The same, unless `testSeconds` holds a whole number of seconds, which then
// applies as it stands: the end-to-end tests cannot wait five minutes.
std::chrono::milliseconds withTestOverride(std::string_view minutes,
                                           std::optional<std::string_view> testSeconds);

}  // namespace refreshinterval
