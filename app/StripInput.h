#pragma once

#include <QPoint>
#include <QPointF>
#include <Qt>

// The one way the pointer reaches the ticker, whatever draws it: Qt's strip
// window on X11 and the layer surface on Wayland both report here. Positions
// are in the ticker's own pixels, from the left end of the strip, buttons
// included.
class StripInput {
public:
    virtual ~StripInput() = default;

    virtual void pointerEntered(QPointF position) = 0;
    virtual void pointerMoved(QPointF position) = 0;
    virtual void pointerLeft() = 0;
    virtual void buttonPressed(QPointF position, Qt::MouseButton button) = 0;
    virtual void buttonReleased(QPointF position, Qt::MouseButton button) = 0;
    // `angleDelta` in eighths of a degree, as QWheelEvent gives it;
    // `modifiers`: the keys held down meanwhile.
    virtual void wheelTurned(QPointF position, QPoint angleDelta,
                             Qt::KeyboardModifiers modifiers) = 0;
};
