#pragma once

#include <optional>
#include <span>

#include "app/ScrollTick.h"

// When the scroll next changes what the strip shows. Most ticks move the
// labels by a fraction of a pixel, so the ticker sleeps through them and
// applies them together when one of them shows.
namespace scrollplan {

// Whether a label drawn from `pixelLeft`, `pixelWidth` pixels wide, shows in
// a strip `stripPixels` wide.
inline bool isVisible(int pixelLeft, int pixelWidth, int stripPixels) {
    return pixelLeft < stripPixels && pixelLeft + pixelWidth > 0;
}

// The number of ticks at a constant `speed` after which a label that shows
// before or after the tick lands on another pixel, or a label leaves the
// strip and is re-placed; at most `limit`. nullopt when no label moves at
// that speed, so no tick would ever change anything.
std::optional<int> ticksUntilNextPixel(std::span<const scrolltick::LabelExtent> labels,
                                       double speed, int stripPixels, int limit);

}  // namespace scrollplan
