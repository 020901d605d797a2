#pragma once

#include <QColor>
#include <QImage>
#include <functional>
#include <memory>
#include <span>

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
class StripSurface {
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

    // A surface on `strip`'s own window, or null where the window system
    // cannot take it; the strip then paints through Qt. `strip` must be shown.
    static std::unique_ptr<StripSurface> create(QWidget& strip, PaintLabels paintLabels);
    ~StripSurface();

    void setBackground(const QColor& colour);
    // The label's caption or colour changed: its picture is made anew.
    void forgetLabel(int index);
    void forgetAllLabels();
    // Takes the window's size, pixel ratio and identity anew; they are kept
    // between frames, as asking Qt for them costs more than a frame. Call it
    // whenever Qt asks the strip to paint: it does after every such change.
    void followWindow();
    // Shows `placed` (drawn in that order) and the background around them.
    void draw(std::span<const Placed> placed);

    struct Window;

private:
    explicit StripSurface(std::unique_ptr<Window> window);
    std::unique_ptr<Window> m_window;
};
