// The desktop's work area cut to one screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What the panels' struts leave free of one screen, in native pixels.
TEST(WorkArea, FreeOfOtherPanelsStruts) {
    using workarea::Strut;
    const auto bottom = [](int rows, int first, int last) {
        Strut s;
        s.bottom = rows;
        s.bottomStartX = first;
        s.bottomEndX = last;
        return s;
    };
    Strut topBar;
    topBar.top = 24;
    topBar.topEndX = 1279;
    Strut sides;
    sides.left = 48;
    sides.leftEndY = 799;
    sides.right = 10;
    sides.rightEndY = 799;
    Strut everything;
    everything.bottom = 900;
    everything.bottomEndX = 1279;
    const struct {
        const char* name;
        QRect screen;
        QSize desktop;
        std::vector<Strut> struts;
        QRect free;
    } cases[] = {
        {"a bottom panel",
         {0, 0, 1280, 800},
         {1280, 800},
         {bottom(30, 0, 1279)},
         {0, 0, 1280, 770}},
        {"no panel", {0, 0, 1280, 800}, {1280, 800}, {}, {0, 0, 1280, 800}},
        {"the larger of two",
         {0, 0, 1280, 800},
         {1280, 800},
         {bottom(30, 0, 1279), bottom(40, 600, 700)},
         {0, 0, 1280, 760}},
        {"top and bottom",
         {0, 0, 1280, 800},
         {1280, 800},
         {topBar, bottom(30, 0, 1279)},
         {0, 24, 1280, 746}},
        {"both sides", {0, 0, 1280, 800}, {1280, 800}, {sides}, {48, 0, 1222, 800}},
        {"a panel on the other screen",
         {0, 0, 1280, 800},
         {2304, 800},
         {bottom(30, 1280, 2303)},
         {0, 0, 1280, 800}},
        {"one pixel of the span on this screen",
         {0, 0, 1280, 800},
         {2304, 800},
         {bottom(30, 1279, 2303)},
         {0, 0, 1280, 770}},
        // Struts count from the desktop's bottom, below a shorter screen.
        {"a shorter screen",
         {0, 0, 1280, 800},
         {2304, 1024},
         {bottom(254, 0, 1279)},
         {0, 0, 1280, 770}},
        {"a taller screen's panel",
         {1280, 0, 1024, 1024},
         {2304, 1024},
         {bottom(30, 1280, 2303)},
         {1280, 0, 1024, 994}},
        {"a strut above a shorter screen's rows",
         {0, 0, 1280, 800},
         {2304, 1024},
         {bottom(100, 0, 1279)},
         {0, 0, 1280, 800}},
        {"nothing left", {0, 0, 1280, 800}, {1280, 800}, {everything}, {0, 0, 1280, 800}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(workarea::freeOfStruts(c.screen, c.desktop, c.struts)), text(c.free))
            << c.name;
}

// The strip's own strut keeps the rows from its top to the desktop's bottom
// on its screen, and nothing of the screen beside it.
TEST(WorkArea, BottomStrutOfTheStrip) {
    const struct {
        QRect window, screen;
        qreal ratio;
        int desktopHeight;
        int rows, first, last;
    } cases[] = {
        {{0, 754, 1280, 16}, {0, 0, 1280, 800}, 1, 800, 46, 0, 1279},
        {{0, 377, 640, 8}, {0, 0, 640, 400}, 2, 800, 46, 0, 1279},
        {{1280, 968, 1024, 16}, {1280, 0, 1024, 1024}, 1, 1024, 56, 1280, 2303},
        {{0, 754, 1280, 16}, {0, 0, 1280, 800}, 1, 1024, 270, 0, 1279},
    };
    for (const auto& c : cases) {
        const workarea::Strut strut =
            workarea::bottomStrut(c.window, c.screen, c.ratio, c.desktopHeight);
        EXPECT_EQ(strut.bottom, c.rows) << text(c.window);
        EXPECT_EQ(strut.bottomStartX, c.first) << text(c.window);
        EXPECT_EQ(strut.bottomEndX, c.last) << text(c.window);
        EXPECT_EQ(strut.top + strut.left + strut.right, 0);
        // Its own strut alone leaves the screen free down to the strip's top.
        const QRect native(int(c.screen.x() * c.ratio), 0, int(c.screen.width() * c.ratio),
                           int(c.screen.height() * c.ratio));
        const QRect free = workarea::freeOfStruts(native, {int(2304 * c.ratio), c.desktopHeight},
                                                  std::vector{strut});
        EXPECT_EQ(free.y() + free.height(), int(c.window.y() * c.ratio)) << text(c.window);
    }
}

}  // namespace
