#pragma once

class QWidget;

namespace screencentre {

// Moves a window to the middle of the primary screen's work area.
void centreOnScreen(QWidget* window);

}  // namespace screencentre
