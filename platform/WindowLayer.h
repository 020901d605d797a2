#pragma once

#include <QtGlobal>

#include "platform/Stacking.h"

class QRect;
class QWidget;

// Where the strip lives among the other windows: a frameless window without a
// task-bar button that never takes the keyboard focus, kept either above all
// windows or below them on the desktop.
namespace windowlayer {

// Call before the window is first shown.
void makeDockedStrip(QWidget* window);

// Makes the strip a panel of the desktop: one that window managers keep
// out of their task lists and window switchers, never give the focus and
// show on every virtual desktop. Call after makeDockedStrip() and before
// the window is first shown.
void makePanel(QWidget* window);

// Keeps the rows from the top of `windowRect` (the window's place, in
// device-independent pixels of `screen`) down to the bottom of the desktop,
// across the screen's width, to the window: windows are maximised above them.
void reserveRowsBelow(QWidget* window, const QRect& windowRect, const QRect& screen,
                      qreal pixelRatio);

// Keeps a window without a task-bar button whenever it is shown.
void keepOffTaskbar(QWidget* window);

// Puts the window where the stacking choice says.
void applyStacking(QWidget* window, Stacking stacking);

}  // namespace windowlayer

// Puts the window into the topmost layer, or takes it out, without moving it.
void SetTopmostWindow(QWidget* window, bool topmost);

// Keeps the window below every ordinary window, on the desktop.
void AttachToDesktop(QWidget* window);
