#include "app/ScrollPlan.h"

#include "platform/Twips.h"

namespace scrollplan {

std::optional<int> ticksUntilNextPixel(std::span<const scrolltick::LabelExtent> labels,
                                       double speed, int stripPixels, int limit) {
    // Until the first label leaves the strip the labels move independently,
    // so each one is followed on its own, and no further than the soonest
    // change found so far.
    int soonest = limit;
    bool found = false;
    bool anyMoves = false;
    for (const scrolltick::LabelExtent& label : labels) {
        if (found && soonest == 1)
            break;  // nothing comes sooner than the next tick
        const int pixelWidth = twips::toPixelsTruncated(label.width);
        float left = label.left;
        int pixel = twips::toPixelsFloor(left);
        const int furthest = found ? soonest - 1 : soonest;
        for (int n = 1; n <= furthest; ++n) {
            const float next = scrolltick::movedLeft(left, speed);
            if (scrolltick::hasLeftStrip(next, label.width)) {
                soonest = n;
                found = anyMoves = true;
                break;
            }
            if (next == left)
                break;  // too slow to move this label at all
            anyMoves = true;
            const int nextPixel = twips::toPixelsFloor(next);
            if (nextPixel != pixel && (isVisible(pixel, pixelWidth, stripPixels) ||
                                       isVisible(nextPixel, pixelWidth, stripPixels))) {
                soonest = n;
                found = true;
                break;
            }
            left = next;
            pixel = nextPixel;
        }
    }
    if (!anyMoves)
        return std::nullopt;
    return soonest;
}

}  // namespace scrollplan
