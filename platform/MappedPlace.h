#pragma once

class QWidget;

// Qt learns where a top-level window is from the X server's ConfigureNotify
// events, and for one the server sent itself it asks the server for the
// window's place when it reads the event. Read while the window manager
// takes the window over, after it moved the window into its new frame and
// before it moved the frame into place, the answer is the frame's first
// place, the top-left corner of the screen. The window manager then sends
// nothing more, as the window stands where it asked to be, and Qt would map
// every point of the window as if it stood in that corner: a menu or a
// summary meant to open beside the window would open there.
namespace mappedplace {

// Each time the window is mapped, which the window manager does once its
// frame stands in place, sets Qt's idea of the window's place to where the
// X server has it. Call before the window is first shown; on X11 only.
void keepTrue(QWidget* window);

}  // namespace mappedplace
