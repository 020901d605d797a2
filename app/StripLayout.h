#pragma once

#include <QRect>
#include <cstdint>

#include "platform/Twips.h"

// Where the strip and its two buttons go. Lengths are twips (1/1440 inch).
namespace striplayout {
inline constexpr int kButtonSize = 240;    // both buttons, and so the strip's height
inline constexpr int kButtonGap = 120;     // right margin and gap between the buttons
inline constexpr int kStripReserve = 360;  // kept free right of the strip

// The task bar's height in twips: from the bottom of the work area to the
// bottom of the screen, both converted with the same factor; rounded half to
// even into 16 bits. A missing work area counts as a screen without task bar.
std::int16_t GetTaskbarHeight(float screenHeightTwips, float twipsPerPixel,
                              int workAreaBottomPixels);

struct Layout {
    float windowLeft, windowTop, windowWidth, windowHeight;
    float stripWidth;
    float exitLeft, optionLeft;  // both buttons sit at the top of the window
};

Layout compute(float screenWidthTwips, float screenHeightTwips, std::int16_t taskbarHeight);

// The layout for a screen and its work area, both in pixels; the window's
// rectangle comes back in pixels, relative to the screen's own origin.
Layout forScreen(const QRect& screenPixels, const QRect& workAreaPixels);
QRect windowPixels(const Layout& layout, const QRect& screenPixels);

}  // namespace striplayout
