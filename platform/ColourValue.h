#pragma once

#include <QColor>
#include <cstdint>

// A stored colour: 0x00BBGGRR for a plain colour (red in the low byte), or,
// with the top bit set, the number of a system colour, which takes the
// matching colour of the desktop's palette.
namespace colourvalue {

// System colours by their stored numbers.
inline constexpr std::int32_t kDesktop = -2147483647;           // the desktop's background
inline constexpr std::int32_t kWindowBackground = -2147483643;  // a window's background

QColor toColor(std::int32_t value);
std::int32_t fromColor(const QColor& color);

}  // namespace colourvalue
