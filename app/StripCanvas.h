#pragma once

#include <QColor>
#include <QImage>
#include <functional>
#include <span>

// Where a strip that draws itself puts its pixels: its own X window
// (StripSurface), or a surface of the compositor's that the program drew
// elsewhere (LayerStrip). The strip tells it which labels are in view; the
// canvas asks the strip for pictures of them.
class StripCanvas {
public:
    // A label in view, in the strip's pixels; `left` may be below 0.
    struct Placed {
        int index;
        int left;
        int width;
    };
    // Paints `labels` (in that order) on the background into an image of
    // `size` device pixels, device pixel ratio `ratio`, whose left edge is at
    // `left` in the strip.
    using PaintLabels =
        std::function<QImage(std::span<const Placed> labels, int left, QSize size, qreal ratio)>;

    virtual ~StripCanvas() = default;

    virtual void setBackground(const QColor& colour) = 0;
    // The label's caption or colour changed: its picture is made anew.
    virtual void forgetLabel(int index) = 0;
    virtual void forgetAllLabels() = 0;
    // Takes the window's size, pixel ratio and identity anew. Called
    // whenever Qt asks the strip to paint.
    virtual void followWindow() = 0;
    // Shows `placed` (drawn in that order) and the background around them.
    virtual void draw(std::span<const Placed> placed) = 0;
};
