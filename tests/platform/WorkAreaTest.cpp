// The desktop's work area cut to one screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/WorkArea.h"

namespace {

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

TEST(WorkArea, DesktopWorkAreaOnOneScreen) {
    const struct {
        QRect screen;
        qreal ratio;
        QRect native;
        QRect free;
    } cases[] = {
        // A panel at the bottom of the left, primary screen.
        {{0, 0, 1280, 800}, 1, {0, 0, 2304, 770}, {0, 0, 1280, 770}},
        // The right screen is lower than the desktop's work area reaches.
        {{1280, 0, 1024, 768}, 1, {0, 0, 2304, 770}, {1280, 0, 1024, 768}},
        // Scaled by 2: 1024x768 native pixels, panel of 30 at the bottom.
        {{0, 0, 512, 384}, 2, {0, 0, 2304, 738}, {0, 0, 512, 369}},
        // An odd panel height rounds the free part inwards.
        {{0, 0, 640, 400}, 2, {0, 0, 1280, 769}, {0, 0, 640, 384}},
        {{640, 0, 512, 384}, 2, {0, 31, 2304, 769}, {640, 15, 512, 369}},
        // No overlap, or an empty work area: the whole screen.
        {{0, 0, 1280, 800}, 1, {2000, 0, 100, 100}, {0, 0, 1280, 800}},
        {{0, 0, 1280, 800}, 1, {}, {0, 0, 1280, 800}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(workarea::onScreen(c.screen, c.ratio, c.native)), text(c.free))
            << text(c.screen) << " scaled by " << c.ratio << ", work area " << text(c.native);
}

}  // namespace
