#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/StripCanvas.h"
#include "platform/Stacking.h"

class HeadlineStrip;
class LayerShellStrip;
class QToolButton;
class QWidget;

// The ticker as a layer of a Wayland desktop. The ticker window stays hidden
// and lends its layout, its headline strip and its two buttons to a layer
// surface of the compositor (LayerShellStrip): this draws the strip's labels
// and the buttons into it and hands the pointer on to them, so hover, click
// and the buttons work as in the window.
class LayerStrip : public QObject, public StripCanvas {
    Q_OBJECT
public:
    struct Parts {
        QWidget& window;  // the ticker window, whose layout places the others
        HeadlineStrip& strip;
        QToolButton& optionButton;
        QToolButton& exitButton;
    };
    // The layer `height` pixels high, kept above the windows or below them,
    // keeping its rows to itself when `reserve` is true; null where the
    // desktop offers no layer shell.
    static std::unique_ptr<LayerStrip> open(const Parts& parts, int height, Stacking stacking,
                                            bool reserve);
    ~LayerStrip() override;

    // The width the compositor gave the layer, or `fallback` until it has.
    int width(int fallback) const;

    void setBackground(const QColor& colour) override;
    void forgetLabel(int index) override;
    void forgetAllLabels() override;
    void followWindow() override {}
    void draw(std::span<const Placed> placed) override;

signals:
    // The layer took another width: the ticker lays itself out anew.
    void resized();

private:
    LayerStrip(const Parts& parts, std::unique_ptr<LayerShellStrip> layer);
    void paintFrame(QImage& frame);
    const QImage& pictureOf(const Placed& label, qreal ratio);
    const QImage& buttonsPicture(QSize size, qreal ratio);
    QWidget* partAt(QPointF position) const;
    void pointerMoved(QPointF position);
    void buttonPressed(QPointF position, Qt::MouseButton button);
    void buttonReleased(QPointF position, Qt::MouseButton button);

    Parts m_parts;
    std::unique_ptr<LayerShellStrip> m_layer;
    PaintLabels m_paintLabels;
    QColor m_background = Qt::black;
    std::vector<Placed> m_inView;
    std::unordered_map<int, QImage> m_pictures;  // of the labels in view, by index
    QImage m_buttons;                            // the part right of the strip
    QWidget* m_pressed = nullptr;
};
