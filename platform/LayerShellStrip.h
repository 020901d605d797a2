#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

// The strip as a layer of a Wayland desktop (zwlr_layer_shell_v1, offered by
// KWin, sway and the other wlroots compositors): a surface along the bottom
// edge of the first output, as wide as the output, that keeps its rows to
// itself as a panel does and never takes the keyboard. The compositor places
// it; the program draws it itself into shared memory.
//
// It speaks to the compositor over a connection of its own, beside Qt, which
// stays on XWayland for the program's other windows: Qt 6.4 on Debian 12
// cannot make a layer surface of a window of its own.
class LayerShellStrip : public QObject {
    Q_OBJECT
public:
    enum class Layer { Top, Bottom };

    // The strip, `height` pixels high on `layer`, keeping its rows to itself
    // when `reserve` is true (an exclusive zone), or null where no Wayland
    // compositor with a layer shell answers (no WAYLAND_DISPLAY, GNOME, weston).
    // It runs along the output named `outputName` while there is one, else
    // along the first output.
    static std::unique_ptr<LayerShellStrip> open(int height, Layer layer, bool reserve,
                                                 const QString& outputName = QString());
    ~LayerShellStrip() override;

    // The strip's size in its own pixels, as the compositor gave it; empty
    // until then. The output's scale gives that many device pixels to each.
    QSize size() const;
    int scale() const;

    // `paint` draws the whole strip into an image of size() * scale() device
    // pixels whose device pixel ratio is scale(), whenever a frame is drawn.
    void setPainter(std::function<void(QImage& frame)> paint);
    // Asks for a frame with what the strip shows now; frames follow the
    // compositor's pace, so several requests before one is drawn make one.
    void update();

    // Asks the compositor for an activation token (xdg-activation-v1) made
    // from the last click on the strip, which lets a program started for
    // that click come forward. `receive` is called once, from the event
    // loop, with the token, or with an empty text where the compositor offers
    // none or does not answer within a second.
    void requestActivationToken(std::function<void(const QString& token)> receive);

signals:
    // The compositor gave the strip another size or scale; a frame follows.
    void resized(QSize size);
    // Pointer events over the strip, in its own pixels.
    void pointerEntered(QPointF position);
    void pointerMoved(QPointF position);
    void pointerLeft();
    void buttonPressed(QPointF position, Qt::MouseButton button);
    void buttonReleased(QPointF position, Qt::MouseButton button);
    // `angleDelta` in eighths of a degree, as QWheelEvent gives it.
    void wheelTurned(QPointF position, QPoint angleDelta);

public:
    struct Connection;

private:
    explicit LayerShellStrip(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};
