/*
 * Places the strip's window at the bottom of the screen, just above the task bar, reckoning in
 * twips and turning to pixels last. forScreen() finds where the work area ends, GetTaskbarHeight()
 * makes a height of that, and compute() derives the layout from it. windowPixels() then takes the
 * finished layout. No state is kept between calls.
 */
#include "app/StripLayout.h"

#include <cmath>
#include <limits>

namespace striplayout {

std::int16_t GetTaskbarHeight(float screenHeightTwips, float twipsPerPixel,
                              int workAreaBottomPixels) {
    if (workAreaBottomPixels <= 0)
        return 0;
    // With 16200 twips at 15 a pixel and a work area ending at 1040, this is (1080 - 1040) * 15 =
    // 600.
    const double height =
        (double(screenHeightTwips) / twipsPerPixel - workAreaBottomPixels) * twipsPerPixel;
    const double rounded = std::nearbyint(height);  // halves to even
    if (rounded <= 0)
        return 0;
    // Capped before the cast, since converting a double beyond the 16-bit range is undefined.
    if (rounded > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(rounded);
}

Layout compute(float screenWidthTwips, float screenHeightTwips, std::int16_t taskbarHeight) {
    Layout layout{};
    layout.windowWidth = screenWidthTwips;
    layout.windowHeight = kButtonSize;
    layout.windowLeft = 0;
    layout.windowTop = screenHeightTwips - float(taskbarHeight) - layout.windowHeight;
    // A width of 28800 gives a strip of 27960, Exit at 28440 and Option at 28080, so the strip
    // ends 120 before the Option button.
    layout.stripWidth = layout.windowWidth - kStripReserve - kButtonSize - kButtonSize;
    layout.exitLeft = layout.windowWidth - kButtonSize - kButtonGap;
    layout.optionLeft = layout.exitLeft - kButtonGap - kButtonSize;
    return layout;
}

Layout forScreen(const QRect& screenPixels, const QRect& workAreaPixels) {
    const float screenWidth = twips::fromPixels(screenPixels.width());
    const float screenHeight = twips::fromPixels(screenPixels.height());
    // The work area's bottom edge (exclusive), relative to the screen's top.
    const int workAreaBottom =
        workAreaPixels.isEmpty() ? 0
                                 : workAreaPixels.y() + workAreaPixels.height() - screenPixels.y();
    return compute(screenWidth, screenHeight,
                   GetTaskbarHeight(screenHeight, twips::kPerPixel, workAreaBottom));
}

QRect windowPixels(const Layout& layout, const QRect& screenPixels) {
    // Adds the screen's origin, so the result is in the coordinates of `screenPixels`.
    return QRect(screenPixels.x() + twips::toPixelsTruncated(layout.windowLeft),
                 screenPixels.y() + twips::toPixelsTruncated(layout.windowTop),
                 twips::toPixelsTruncated(layout.windowWidth),
                 twips::toPixelsTruncated(layout.windowHeight));
}

}  // namespace striplayout
