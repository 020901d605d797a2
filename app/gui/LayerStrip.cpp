/*
 * Draws the strip's labels and the two buttons into the frames of a LayerShellStrip and passes the
 * layer's pointer events to the StripInput. draw() only stores the placed labels in `m_inView` and
 * asks the layer for an update; the pixels are set in paintFrame(), the painter given to the
 * layer. That copies label pictures out of the strip's LabelPictures and, to the right of them, a
 * kept picture of the buttons. A stored label index can outlive its label, so changes of the chain
 * are met both by signal and while painting.
 */
#include "app/gui/LayerStrip.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/StripButton.h"
#include "platform/LayerShellStrip.h"

std::unique_ptr<LayerStrip> LayerStrip::open(const Parts& parts, int height, Stacking stacking,
                                             bool reserve, const QString& outputName) {
    std::unique_ptr<LayerShellStrip> layer =
        LayerShellStrip::open(height,
                              stacking == Stacking::AboveAll ? LayerShellStrip::Layer::Top
                                                             : LayerShellStrip::Layer::Bottom,
                              reserve, outputName);
    if (!layer)
        return nullptr;
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<LayerStrip>(new LayerStrip(parts, std::move(layer)));
}

LayerStrip::LayerStrip(const Parts& parts, std::unique_ptr<LayerShellStrip> layer)
    : m_parts(parts), m_layer(std::move(layer)) {
    m_layer->setPainter([this](QImage& frame) { paintFrame(frame); });
    // buttonsPicture() compares nothing but the size, so its picture is discarded here, before the
    // signal lets the ticker move its buttons.
    connect(m_layer.get(), &LayerShellStrip::resized, this, [this] {
        m_buttons = QImage();
        emit resized();
    });
    // A new chain: nothing of the old one is shown until the strip draws it in full.
    connect(&parts.strip.chain(), &HeadlineChain::changed, this,
            [this](HeadlineChain::Change change) {
                if (change == HeadlineChain::Change::Replaced)
                    m_inView.clear();
            });
    // The layer's pixels are the ticker's: its events go on as they are.
    StripInput& input = parts.input;
    // `[&input]` refers to the StripInput itself, not to the local name, so it still holds after
    // the constructor returns. The StripInput must outlive these connections.
    connect(m_layer.get(), &LayerShellStrip::pointerEntered, this,
            [&input](QPointF position) { input.pointerEntered(position); });
    connect(m_layer.get(), &LayerShellStrip::pointerMoved, this,
            [&input](QPointF position) { input.pointerMoved(position); });
    connect(m_layer.get(), &LayerShellStrip::pointerLeft, this, [&input] { input.pointerLeft(); });
    connect(m_layer.get(), &LayerShellStrip::buttonPressed, this,
            [&input](QPointF position, Qt::MouseButton button) {
                input.buttonPressed(position, button);
            });
    connect(m_layer.get(), &LayerShellStrip::buttonReleased, this,
            [&input](QPointF position, Qt::MouseButton button) {
                input.buttonReleased(position, button);
            });
    // The layer never has the keyboard, so it is not told of the keys held
    // down; Qt is asked for them instead, where the window system tells it.
    connect(m_layer.get(), &LayerShellStrip::wheelTurned, this,
            [&input](QPointF position, QPoint angleDelta) {
                input.wheelTurned(position, angleDelta, QGuiApplication::queryKeyboardModifiers());
            });
}

// Defined here because the header only declares LayerShellStrip, and unique_ptr needs the complete
// type to delete it.
LayerStrip::~LayerStrip() = default;

void LayerStrip::requestActivationToken(std::function<void(const QString&)> receive) {
    m_layer->requestActivationToken(std::move(receive));
}

int LayerStrip::width(int fallback) const {
    const QSize size = m_layer->size();
    return size.isEmpty() ? fallback : size.width();
}

void LayerStrip::setBackground(const QColor& colour) {
    m_background = colour;
    m_buttons = QImage();
    m_layer->update();
}

void LayerStrip::draw(std::span<const Placed> placed) {
    // Copied, as a frame may be painted after this call, when the caller's span is no longer
    // valid.
    m_inView.assign(placed.begin(), placed.end());
    m_layer->update();
}

const QImage& LayerStrip::buttonsPicture(QSize size, qreal ratio) {
    if (m_buttons.size() == size)
        return m_buttons;
    m_buttons = QImage(size, QImage::Format_RGB32);
    m_buttons.setDevicePixelRatio(ratio);
    m_buttons.fill(m_background);
    QPainter painter(&m_buttons);
    // Button positions count from the ticker window's left edge; taking off the strip's width
    // makes them count from this picture's. With a strip 800 wide, a 20-pixel button at 800 moves
    // to 0 and its 16-pixel icon starts at 2.
    const int left = m_parts.strip.width();
    for (const StripButton* button : {&m_parts.optionButton, &m_parts.exitButton}) {
        const QRect place = StripButton::iconPlace(button->geometry().translated(-left, 0));
        painter.drawPixmap(place, button->icon().pixmap(place.size(), ratio));
    }
    return m_buttons;
}

void LayerStrip::paintFrame(QImage& frame) {
    // Each label's picture is made once while it is in view; a frame copies
    // them row by row, as the window system does with the X11 strip.
    const qreal ratio = frame.devicePixelRatio();
    const int stripRight = std::min(frame.width(), int(m_parts.strip.width() * ratio));
    frame.fill(m_background);
    LabelPictures& pictures = m_parts.strip.labelPictures();
    const int height = int(m_parts.strip.height() * ratio);
    for (const Placed& label : m_inView) {
        if (label.index >= m_parts.strip.labelCount())
            continue;  // gone since it was last in view
        // The temporary Picture merely refers to the image that LabelPictures keeps, so this
        // reference outlasts it.
        const QImage& picture =
            pictures.picture(label, QSize(int(label.width * ratio), height), ratio).image;
        const int left = int(label.left * ratio);
        // With the strip ending at 800, a label 100 pixels wide at -30 gives `from` 30 and `to`
        // 100: its last 70 pixels land at column 0, four bytes each. A label wholly outside gets
        // `to` no greater than `from`, and no row is copied.
        const int from = std::max(0, -left);
        const int to = std::min(picture.width(), stripRight - left);
        for (int row = 0; row < std::min(picture.height(), frame.height()) && from < to; ++row)
            std::memcpy(frame.scanLine(row) + (left + from) * 4,
                        picture.constScanLine(row) + from * 4, std::size_t(to - from) * 4);
    }
    if (stripRight < frame.width()) {
        const QImage& buttons =
            buttonsPicture(QSize(frame.width() - stripRight, frame.height()), ratio);
        for (int row = 0; row < frame.height(); ++row)
            std::memcpy(frame.scanLine(row) + stripRight * 4, buttons.constScanLine(row),
                        std::size_t(buttons.width()) * 4);
    }
}
