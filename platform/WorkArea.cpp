/*
 * Rectangle arithmetic between Qt's device-independent pixels and X11's native ones; it keeps no
 * state and asks nothing of the display. freeOfStruts() works wholly in native pixels, and its
 * result can go to onScreen(), which cuts it to the screen and scales it back. bottomStrut() goes
 * the other way, from a window's place to a native strut.
 */
#include "platform/WorkArea.h"

#include <algorithm>
#include <cmath>

namespace workarea {

QRect onScreen(const QRect& screen, qreal pixelRatio, const QRect& nativeWorkArea) {
    // Qt scales the whole desktop by one factor, origins included.
    const auto toNative = [pixelRatio](int value) { return int(std::lround(value * pixelRatio)); };
    const QRect nativeScreen(toNative(screen.x()), toNative(screen.y()), toNative(screen.width()),
                             toNative(screen.height()));
    const QRect free = nativeScreen & nativeWorkArea;
    // An area that misses this screen altogether, or is empty, limits nothing here.
    if (free.isEmpty())
        return screen;
    // At a ratio of 1.5, a free part ending before native row 1085 gives floor(723.33) = 723, so
    // the last logical row is 722.
    const auto toLogical = [pixelRatio](int value) { return int(std::floor(value / pixelRatio)); };
    const int left = toLogical(free.x());
    const int top = toLogical(free.y());
    // The far edges round inwards, so the free part never takes in a panel's pixel.
    return QRect(QPoint(left, top), QPoint(toLogical(free.x() + free.width()) - 1,
                                           toLogical(free.y() + free.height()) - 1));
}

QRect freeOfStruts(const QRect& screen, QSize desktop, std::span<const Strut> struts) {
    int left = screen.left(), top = screen.top();
    int right = screen.right(), bottom = screen.bottom();  // inclusive
    // Both ends are inclusive: a span of 0 to 1919 misses a screen that starts at 1920.
    const auto meets = [](int start, int end, int from, int to) {
        return start <= to && end >= from;
    };
    for (const Strut& strut : struts) {
        if (strut.left > 0 &&
            meets(strut.leftStartY, strut.leftEndY, screen.top(), screen.bottom()))
            left = std::max(left, strut.left);
        // Struts count from the desktop's edge, not the screen's. On a desktop 3840 wide, a right
        // strut of 40 makes 3799 the last free column; a screen ending at 1919 keeps its own edge
        // through min().
        if (strut.right > 0 &&
            meets(strut.rightStartY, strut.rightEndY, screen.top(), screen.bottom()))
            right = std::min(right, desktop.width() - strut.right - 1);
        if (strut.top > 0 && meets(strut.topStartX, strut.topEndX, screen.left(), screen.right()))
            top = std::max(top, strut.top);
        if (strut.bottom > 0 &&
            meets(strut.bottomStartX, strut.bottomEndX, screen.left(), screen.right()))
            bottom = std::min(bottom, desktop.height() - strut.bottom - 1);
    }
    // Panels that leave nothing free leave the screen as it is, as a
    // missing work area does.
    if (left > right || top > bottom)
        return screen;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

Strut bottomStrut(const QRect& window, const QRect& screen, qreal pixelRatio, int desktopHeight) {
    const auto toNative = [pixelRatio](int value) { return int(std::lround(value * pixelRatio)); };
    Strut strut;
    // A window top at native row 1040 of 1080 reserves 40 rows; one below the desktop reserves 0,
    // which freeOfStruts() ignores.
    strut.bottom = std::max(0, desktopHeight - toNative(window.y()));
    strut.bottomStartX = toNative(screen.x());
    strut.bottomEndX = std::max(strut.bottomStartX, toNative(screen.x() + screen.width()) - 1);
    return strut;
}

}  // namespace workarea
