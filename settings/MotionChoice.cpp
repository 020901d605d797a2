/*
 * Turns the stored texts for motion and page time into usable values, falling back to the
 * desktop's wish or the default setting.
 */
#include "settings/MotionChoice.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "settings/SettingKeys.h"
#include "settings/Settings.h"

namespace motionchoice {

Motion fromSetting(std::string_view stored,
                   const std::function<bool()>& desktopWantsReducedMotion) {
    const QString text = settings::toQString(stored).trimmed();
    if (text.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0)
        return Motion::Page;
    if (text.compare(QLatin1String("scroll"), Qt::CaseInsensitive) == 0)
        return Motion::Scroll;
    return desktopWantsReducedMotion() ? Motion::Page : Motion::Scroll;
}

int pageSeconds(std::string_view stored) {
    const std::optional<double> seconds = settings::toNumber(stored);
    // NaN would pass through clamp() and make the cast to int undefined; infinity takes the
    // default too, not the longest time.
    if (!seconds || !std::isfinite(*seconds))
        return int(*settings::toNumber(keys::PageSeconds.defaultValue));
    // Rounded first, then held to the range: 0.4 becomes 0 and then 1, 5000 becomes 3600.
    return int(std::clamp(std::round(*seconds), double(kShortestPage), double(kLongestPage)));
}

}  // namespace motionchoice
