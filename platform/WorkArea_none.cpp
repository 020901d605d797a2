// A system without a work area of its own to read: the screen's free part is
// what Qt reports, and Qt's own screen signals are the only news of a change.
#include <QScreen>

#include "platform/WorkArea.h"

namespace workarea {

QRect of(const QScreen* screen) {
    return screen->availableGeometry();
}

QRect besideOtherPanels(const QScreen* screen) {
    return screen->availableGeometry();
}

void onChange(QObject*, std::function<void()>) {}

}  // namespace workarea
