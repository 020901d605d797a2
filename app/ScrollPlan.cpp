#include "app/ScrollPlan.h"

#include "platform/Twips.h"

namespace scrollplan {

std::optional<int> ticksUntilNextPixel(std::span<const scrolltick::LabelExtent> labels,
                                       double speed, int stripPixels, int limit) {
    // Until the first label leaves the strip the labels move independently,
    // so each one is followed on its own, and no further than the soonest
    // change found so far. The labels in view go first: at a fast speed one
    // of them changes on the next tick, and the rest need not be followed.
    int soonest = limit;
    bool found = false;
    bool anyMoves = false;
    const auto follow = [&](const scrolltick::LabelExtent& label) {
        const int pixelWidth = twips::toPixelsTruncated(label.width);
        float left = label.left;
        int pixel = twips::toPixelsFloor(left);
        const int furthest = found ? soonest - 1 : soonest;
        for (int n = 1; n <= furthest; ++n) {
            const float next = scrolltick::movedLeft(left, speed);
            if (scrolltick::hasLeftStrip(next, label.width)) {
                soonest = n;
                found = anyMoves = true;
                return;
            }
            if (next == left)
                return;  // too slow to move this label at all
            anyMoves = true;
            const int nextPixel = twips::toPixelsFloor(next);
            if (nextPixel != pixel && (isVisible(pixel, pixelWidth, stripPixels) ||
                                       isVisible(nextPixel, pixelWidth, stripPixels))) {
                soonest = n;
                found = true;
                return;
            }
            left = next;
            pixel = nextPixel;
        }
    };
    const auto inView = [stripPixels](const scrolltick::LabelExtent& label) {
        return isVisible(twips::toPixelsFloor(label.left), twips::toPixelsTruncated(label.width),
                         stripPixels);
    };
    for (const bool followInView : {true, false}) {
        for (const scrolltick::LabelExtent& label : labels) {
            if (found && soonest == 1)
                return soonest;  // nothing comes sooner than the next tick
            if (inView(label) == followInView)
                follow(label);
        }
    }
    if (!anyMoves)
        return std::nullopt;
    return soonest;
}

}  // namespace scrollplan
