#pragma once

#include <QPixmap>

// The tall picture along the about window's left edge, 100 x 300 pixels:
// headlines running past on the strip's blue. Drawn here, so it is our own.
namespace aboutpicture {

inline constexpr int kWidth = 100;
inline constexpr int kHeight = 300;

QPixmap draw();

}  // namespace aboutpicture
