#include "platform/WorkArea.h"

#include <cmath>

namespace workarea {

QRect onScreen(const QRect& screen, qreal pixelRatio, const QRect& nativeWorkArea) {
    // Qt scales the whole desktop by one factor, origins included.
    const auto toNative = [pixelRatio](int value) { return int(std::lround(value * pixelRatio)); };
    const QRect nativeScreen(toNative(screen.x()), toNative(screen.y()), toNative(screen.width()),
                             toNative(screen.height()));
    const QRect free = nativeScreen & nativeWorkArea;
    if (free.isEmpty())
        return screen;
    const auto toLogical = [pixelRatio](int value) { return int(std::floor(value / pixelRatio)); };
    const int left = toLogical(free.x());
    const int top = toLogical(free.y());
    // The far edges round inwards, so the free part never takes in a panel's pixel.
    return QRect(QPoint(left, top), QPoint(toLogical(free.x() + free.width()) - 1,
                                           toLogical(free.y() + free.height()) - 1));
}

}  // namespace workarea
