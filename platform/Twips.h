#pragma once

#include <cmath>

// Windows are designed in twips (1/1440 inch) at 15 twips per pixel; Qt
// already scales pixels for high-DPI screens. Each conversion to pixels names
// its rounding, because the places that use them round differently on purpose.
namespace twips {

inline constexpr int kPerPixel = 15;

inline constexpr float fromPixels(int pixels) {
    return float(pixels * kPerPixel);
}

// To the nearest pixel, halves away from zero: design places of controls.
inline int toPixelsRounded(double twips) {
    return int(std::lround(twips / kPerPixel));
}

// Towards zero: the strip's window and buttons.
inline int toPixelsTruncated(float twips) {
    return static_cast<int>(twips / kPerPixel);
}

// Towards minus infinity: a label's left edge, which may lie left of the strip.
inline int toPixelsFloor(float twips) {
    return int(std::floor(twips / kPerPixel));
}

}  // namespace twips
