#pragma once

#include "platform/Stacking.h"

class QWidget;

// Where the strip lives among the other windows: a frameless window without a
// task-bar button that never takes the keyboard focus, kept either above all
// windows or below them on the desktop.
namespace windowlayer {

// Call before the window is first shown.
void makeDockedStrip(QWidget* window);

// Keeps a window without a task-bar button whenever it is shown.
void keepOffTaskbar(QWidget* window);

// Puts the window where the stacking choice says.
void applyStacking(QWidget* window, Stacking stacking);

}  // namespace windowlayer

// Puts the window into the topmost layer, or takes it out, without moving it.
void SetTopmostWindow(QWidget* window, bool topmost);

// Keeps the window below every ordinary window, on the desktop.
void AttachToDesktop(QWidget* window);
