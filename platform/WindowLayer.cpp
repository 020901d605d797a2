// What the window layer does the same way on every system, through the
// system's own facilities.
#include "platform/WindowLayer.h"

namespace windowlayer {

void applyStacking(QWidget* window, Stacking stacking) {
    if (stacking == Stacking::AboveAll)
        SetTopmostWindow(window, true);
    else
        AttachToDesktop(window);
}

}  // namespace windowlayer
