#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "app/StripInput.h"
#include "app/gui/StripCanvas.h"
#include "platform/Stacking.h"

class HeadlineStrip;
class LayerShellStrip;
class StripButton;

// The ticker as a layer of a Wayland desktop. The ticker window stays hidden
// and lends its layout, its headline strip and its two buttons to a layer
// surface of the compositor (LayerShellStrip): this draws the strip's labels
// and the buttons into it and tells the ticker's StripInput of the pointer
// over it, as the window's strip does on X11.
class LayerStrip : public QObject, public StripCanvas {
    Q_OBJECT
public:
    struct Parts {
        HeadlineStrip& strip;
        StripButton& optionButton;
        StripButton& exitButton;
        StripInput& input;  // where the pointer over the layer is told
    };
    // The layer `height` pixels high, kept above the windows or below them,
    // keeping its rows to itself when `reserve` is true; null where the
    // desktop offers no layer shell.
    // `outputName`: the output to run along while it is there (else the first one).
    static std::unique_ptr<LayerStrip> open(const Parts& parts, int height, Stacking stacking,
                                            bool reserve, const QString& outputName);
    ~LayerStrip() override;

    // The width the compositor gave the layer, or `fallback` until it has.
    int width(int fallback) const;
    // See LayerShellStrip::requestActivationToken().
    void requestActivationToken(std::function<void(const QString& token)> receive);

    void setBackground(const QColor& colour) override;
    void followWindow() override {}
    void draw(std::span<const Placed> placed) override;

signals:
    // The layer took another width: the ticker lays itself out anew.
    void resized();

private:
    LayerStrip(const Parts& parts, std::unique_ptr<LayerShellStrip> layer);
    void paintFrame(QImage& frame);
    const QImage& buttonsPicture(QSize size, qreal ratio);

    Parts m_parts;
    std::unique_ptr<LayerShellStrip> m_layer;
    QColor m_background = Qt::black;
    std::vector<Placed> m_inView;
    QImage m_buttons;  // the part right of the strip
};
