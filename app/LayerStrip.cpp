/*
 * Shows the strip and its two buttons on a layer-shell surface, with the widgets supplying sizes,
 * pictures and behaviour. draw() records which labels are in view and where, and the layer's
 * painter, paintFrame(), composes the frame from cached label pictures and one picture of the
 * buttons. Pointer events go the other way: partAt() finds the widget at a position, and the event
 * is passed to the strip or becomes a click on a button. The caches do not notice changes by
 * themselves, so whatever alters a picture has to drop it.
 */
#include "app/LayerStrip.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cstring>

#include "app/HeadlineStrip.h"
#include "platform/LayerShellStrip.h"

std::unique_ptr<LayerStrip> LayerStrip::open(const Parts& parts, int height, Stacking stacking,
                                             bool reserve) {
    std::unique_ptr<LayerShellStrip> layer =
        LayerShellStrip::open(height,
                              stacking == Stacking::AboveAll ? LayerShellStrip::Layer::Top
                                                             : LayerShellStrip::Layer::Bottom,
                              reserve);
    // Callers get nullptr when the surface could not be opened.
    if (!layer)
        return nullptr;
    return std::unique_ptr<LayerStrip>(new LayerStrip(parts, std::move(layer)));
}

LayerStrip::LayerStrip(const Parts& parts, std::unique_ptr<LayerShellStrip> layer)
    : m_parts(parts), m_layer(std::move(layer)), m_paintLabels(parts.strip.labelPainter()) {
    m_layer->setPainter([this](QImage& frame) { paintFrame(frame); });
    connect(m_layer.get(), &LayerShellStrip::resized, this, [this] {
        // pictureOf() looks pictures up by index alone, so those made for the old height or pixel
        // ratio would otherwise stay in use.
        m_pictures.clear();
        m_buttons = QImage();
        emit resized();
    });
    connect(m_layer.get(), &LayerShellStrip::pointerMoved, this, &LayerStrip::pointerMoved);
    connect(m_layer.get(), &LayerShellStrip::buttonPressed, this, &LayerStrip::buttonPressed);
    connect(m_layer.get(), &LayerShellStrip::buttonReleased, this, &LayerStrip::buttonReleased);
}

LayerStrip::~LayerStrip() = default;

int LayerStrip::width(int fallback) const {
    const QSize size = m_layer->size();
    // The fallback serves as long as the layer has no size.
    return size.isEmpty() ? fallback : size.width();
}

void LayerStrip::setBackground(const QColor& colour) {
    m_background = colour;
    m_pictures.clear();
    // The background is painted into this picture, and buttonsPicture() would keep it while the
    // size is the same.
    m_buttons = QImage();
    m_layer->update();
}

void LayerStrip::forgetLabel(int index) {
    m_pictures.erase(index);
    // A label in view changed its colour: shown even when nothing moves,
    // once the strip has made the changes at hand (labels may be going).
    if (std::any_of(m_inView.begin(), m_inView.end(),
                    [index](const Placed& label) { return label.index == index; }))
        QMetaObject::invokeMethod(m_layer.get(), &LayerShellStrip::update, Qt::QueuedConnection);
}

void LayerStrip::forgetAllLabels() {
    // A new chain: the strip draws it in full next.
    m_pictures.clear();
    // These indices belong to the old chain; a frame painted before the next draw() must not look
    // them up in the new one.
    m_inView.clear();
}

void LayerStrip::draw(std::span<const Placed> placed) {
    m_inView.assign(placed.begin(), placed.end());
    m_layer->update();
}

const QImage& LayerStrip::pictureOf(const Placed& label, qreal ratio) {
    auto found = m_pictures.find(label.index);
    if (found == m_pictures.end()) {
        // The size is in device pixels, rounded down: a width of 101 at a ratio of 1.5 gives 151.
        const QSize size(int(label.width * ratio), int(m_parts.strip.height() * ratio));
        // The label's own left is passed as the picture's left edge, so the picture stays good
        // wherever the label scrolls to.
        found =
            m_pictures
                .emplace(label.index, m_paintLabels(std::span(&label, 1), label.left, size, ratio))
                .first;
    }
    return found->second;
}

const QImage& LayerStrip::buttonsPicture(QSize size, qreal ratio) {
    if (m_buttons.size() == size)
        return m_buttons;
    // This format has four bytes a pixel, which the row copies in paintFrame() count on.
    m_buttons = QImage(size, QImage::Format_RGB32);
    m_buttons.setDevicePixelRatio(ratio);
    m_buttons.fill(m_background);
    QPainter painter(&m_buttons);
    // The buttons' places count from the window's left edge, the picture's from the end of the
    // strip. With a strip 1,800 wide, a button at 1,800 is drawn at 0.
    const int left = m_parts.strip.width();
    for (const QToolButton* button : {&m_parts.optionButton, &m_parts.exitButton}) {
        const QRect place = button->geometry().translated(-left, 0);
        const QSize icon = button->iconSize();
        painter.drawPixmap(QRect(place.topLeft() + QPoint((place.width() - icon.width()) / 2,
                                                          (place.height() - icon.height()) / 2),
                                 icon),
                           button->icon().pixmap(icon, ratio));
    }
    return m_buttons;
}

void LayerStrip::paintFrame(QImage& frame) {
    // Each label's picture is made once while it is in view; a frame copies
    // them row by row, as the window system does with the X11 strip.
    const qreal ratio = frame.devicePixelRatio();
    // The cap keeps label copies inside the frame's rows when the strip widget is wider than the
    // frame.
    const int stripRight = std::min(frame.width(), int(m_parts.strip.width() * ratio));
    frame.fill(m_background);
    // Dropping the pictures of labels that left the view bounds the cache by what fits on the
    // strip.
    std::erase_if(m_pictures, [this](const auto& entry) {
        return std::none_of(m_inView.begin(), m_inView.end(),
                            [&entry](const Placed& label) { return label.index == entry.first; });
    });
    for (const Placed& label : m_inView) {
        if (label.index >= m_parts.strip.labelCount())
            continue;  // gone since it was last in view
        const QImage& picture = pictureOf(label, ratio);
        const int left = int(label.left * ratio);
        // Columns from `from` up to `to` of the picture are the visible ones. A picture 100 wide
        // at left -30 gives 30 to 100, copied to column 0; at left 950 with the strip ending at
        // 1,000 it gives 0 to 50. A label wholly outside gives from >= to, and the loop copies
        // nothing.
        const int from = std::max(0, -left);
        const int to = std::min(picture.width(), stripRight - left);
        for (int row = 0; row < std::min(picture.height(), frame.height()) && from < to; ++row)
            std::memcpy(frame.scanLine(row) + (left + from) * 4,
                        picture.constScanLine(row) + from * 4, std::size_t(to - from) * 4);
    }
    if (stripRight < frame.width()) {
        // The picture is made exactly as large as the area left over, so its rows need no
        // clipping.
        const QImage& buttons =
            buttonsPicture(QSize(frame.width() - stripRight, frame.height()), ratio);
        for (int row = 0; row < frame.height(); ++row)
            std::memcpy(frame.scanLine(row) + stripRight * 4, buttons.constScanLine(row),
                        std::size_t(buttons.width()) * 4);
    }
}

QWidget* LayerStrip::partAt(QPointF position) const {
    const QPoint point = position.toPoint();
    for (QWidget* part :
         {static_cast<QWidget*>(&m_parts.strip), static_cast<QWidget*>(&m_parts.optionButton),
          static_cast<QWidget*>(&m_parts.exitButton)}) {
        if (part->geometry().contains(point))
            return part;
    }
    return nullptr;
}

void LayerStrip::pointerMoved(QPointF position) {
    if (partAt(position) != &m_parts.strip)
        return;
    // The position is passed on unchanged as the strip's own, which holds while the strip sits at
    // the window's top left corner.
    QMouseEvent move(QEvent::MouseMove, position, m_parts.window.mapToGlobal(position),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(&m_parts.strip, &move);
}

void LayerStrip::buttonPressed(QPointF position, Qt::MouseButton button) {
    // This is remembered for buttonReleased(), also when it is a button or nothing.
    m_pressed = partAt(position);
    if (m_pressed != &m_parts.strip)
        return;
    QMouseEvent press(QEvent::MouseButtonPress, position, m_parts.window.mapToGlobal(position),
                      button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_parts.strip, &press);
}

void LayerStrip::buttonReleased(QPointF position, Qt::MouseButton button) {
    // Clearing it here means that one press gives at most one click.
    QWidget* const pressed = std::exchange(m_pressed, nullptr);
    QWidget* const part = partAt(position);
    // The strip gets the release even when the pointer has moved off it, as a widget does that
    // holds the mouse from press to release.
    if (pressed == &m_parts.strip) {
        QMouseEvent release(QEvent::MouseButtonRelease, position,
                            m_parts.window.mapToGlobal(position), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&m_parts.strip, &release);
        return;
    }
    // A button is clicked as a tool button is: pressed and released on it.
    if (button == Qt::LeftButton && part && part == pressed)
        static_cast<QToolButton*>(part)->click();
}
