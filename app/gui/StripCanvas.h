#pragma once

#include <QColor>
#include <span>

// Where a strip that draws itself puts its pixels: its own X window
// (StripSurface), or a surface of the compositor's that the program drew
// elsewhere (LayerStrip). The strip tells it which labels are in view; the
// canvas takes their pictures from the strip's LabelPictures.
class StripCanvas {
public:
    // A label in view, in the strip's pixels; `left` may be below 0.
    struct Placed {
        int index;
        int left;
        int width;
    };
    virtual ~StripCanvas() = default;

    virtual void setBackground(const QColor& colour) = 0;
    // Takes the window's size, pixel ratio and identity anew. Called
    // whenever Qt asks the strip to paint.
    virtual void followWindow() = 0;
    // Shows `placed` (drawn in that order) and the background around them.
    virtual void draw(std::span<const Placed> placed) = 0;
};
