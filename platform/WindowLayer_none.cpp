// A system without a window layer of its own: the strip is a frameless Qt
// window that stays where the window system puts it, with no task-bar or
// stacking hints and no rows kept to itself.
#include "platform/DockedStripFlags.h"
#include "platform/WindowLayer.h"

namespace windowlayer {

void makeDockedStrip(QWidget* window) {
    setDockedStripFlags(window);
}

void makePanel(QWidget*) {}

void reserveRowsBelow(QWidget*, const QRect&, const QRect&, qreal) {}

void keepOffTaskbar(QWidget*) {}

}  // namespace windowlayer

void SetTopmostWindow(QWidget*, bool) {}

void AttachToDesktop(QWidget*) {}
