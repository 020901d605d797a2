#pragma once

#include <QPixmap>

// The picture under the settings window's preview strip: the left end of a
// task bar, 479 x 30 pixels, with a start button and a few quick-launch icons.
// Drawn here rather than shipped, so it is our own and stays sharp.
namespace taskbarpicture {

inline constexpr int kWidth = 479;
inline constexpr int kHeight = 30;

QPixmap draw();

}  // namespace taskbarpicture
