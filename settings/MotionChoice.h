#pragma once

#include <functional>
#include <string_view>

// How the chain moves: scrolling, or a strip-width at a time with no motion
// in between, for those whom moving text troubles.
enum class Motion { Scroll, Page };

namespace motionchoice {

// The motion that [Load] "motion" names ("scroll" or "page", in any letter
// case). Anything else, an absent key included, follows the desktop:
// `desktopWantsReducedMotion` is asked only then.
Motion fromSetting(std::string_view stored, const std::function<bool()>& desktopWantsReducedMotion);

// The shortest and longest time a page stands, in seconds; a stored time
// outside is held to them, one that is no number is the default.
inline constexpr int kShortestPage = 1;
inline constexpr int kLongestPage = 3600;
int pageSeconds(std::string_view stored);

}  // namespace motionchoice
