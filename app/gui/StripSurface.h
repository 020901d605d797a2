#pragma once

#include <memory>

#include "app/gui/StripCanvas.h"

class LabelPictures;
class QWidget;

// Draws the strip straight into its own window, below Qt's painting.
//
// The strip moves 33 to 100 times a second. Through Qt each of those frames
// is a paint event, a painter, the backing store and an image sent to the
// window system, which costs several times what the scroll itself does.
// Here the window system keeps a picture of each label in view, made once
// when the label comes into view, so a frame is one copy per label and a fill
// of the gaps between them, and nothing is painted on our side. Labels that
// overlap, which the scroll never makes but a change of speed halfway through a
// tick can, are painted together for the frame.
class StripSurface : public StripCanvas {
public:
    // A surface on `strip`'s own window, or null where the window system
    // cannot take it; the strip then paints through Qt. `strip` must be shown.
    static std::unique_ptr<StripSurface> create(QWidget& strip, LabelPictures& pictures);
    ~StripSurface() override;

    void setBackground(const QColor& colour) override;
    // The window's size, pixel ratio and identity are kept between frames,
    // as asking Qt for them costs more than a frame; Qt asks the strip to
    // paint after every change of them.
    void followWindow() override;
    void draw(std::span<const Placed> placed) override;

    struct Window;

private:
    explicit StripSurface(std::unique_ptr<Window> window);
    std::unique_ptr<Window> m_window;
};
