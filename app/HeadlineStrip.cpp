#include "app/HeadlineStrip.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <optional>
#include <utility>

#include "app/ScrollPlan.h"
#include "app/StripSurface.h"
#include "platform/ColourValue.h"
#include "platform/Twips.h"

HeadlineStrip::HeadlineStrip(HeadlineChain& chain, QWidget* parent)
    : QWidget(parent), m_chain(chain) {
    m_font = QFont(QStringLiteral("Calibri"));
    m_font.setPointSizeF(9.75);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    m_rawFont = QRawFont::fromFont(m_font);
    m_boldRawFont = QRawFont::fromFont(m_boldFont);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // A window of its own, for the strip to draw itself into (see showEvent).
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        setAttribute(Qt::WA_NativeWindow);
}

HeadlineStrip::~HeadlineStrip() = default;

void HeadlineStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_surface || !testAttribute(Qt::WA_NativeWindow))
        return;
    m_surface = StripSurface::create(*this, labelPainter());
    if (!m_surface)
        return;
    m_surface->setBackground(m_background);
    // Qt sends the paint events on, and leaves the pixels to us.
    setAttribute(Qt::WA_PaintOnScreen);
    repaintAll();
}

QPaintEngine* HeadlineStrip::paintEngine() const {
    return m_surface ? nullptr : QWidget::paintEngine();
}

float HeadlineStrip::measure(const QString& caption, bool bold) {
    // A full text layout gives the exact width but costs about half a
    // microsecond per character. Once a rebuild has measured its share that
    // way, summing glyph advances takes over: a few pixels wider at most for
    // kerned text, and ten times cheaper for feeds of thousands of items.
    // Text that the font does not cover, or that needs shaping, is always
    // measured exactly.
    const QRawFont& raw = bold ? m_boldRawFont : m_rawFont;
    bool simple = raw.isValid() && caption.size() > m_exactMeasureBudget;
    m_exactMeasureBudget -= std::min(m_exactMeasureBudget, caption.size());
    for (QChar c : caption) {
        if (c.unicode() >= 0x0300) {
            simple = false;
            break;
        }
    }
    if (simple) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(caption);
        if (!glyphs.contains(0u)) {
            qreal width = 0;
            for (const QPointF& advance :
                 raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances))
                width += advance.x();
            return twips::fromPixels(int(std::ceil(width)));
        }
    }
    return twips::fromPixels(
        int(std::ceil(QFontMetricsF(labelFont(bold)).horizontalAdvance(caption))));
}

QFont HeadlineStrip::labelFont(bool bold) const {
    return bold ? m_boldFont : m_font;
}

void HeadlineStrip::setBackground(const QColor& colour) {
    m_background = colour;
    if (m_surface)
        m_surface->setBackground(colour);
    repaintAll();
}

void HeadlineStrip::repaintAll() {
    m_repaintAllPending = true;
    update();
    // Qt paints no hidden widget; a canvas elsewhere is drawn once the
    // changes at hand are made.
    if (m_surface && !isVisible() && !std::exchange(m_drawQueued, true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_drawQueued = false;
                if (m_repaintAllPending)
                    drawOnSurface(OnlyIfMoved::No);
            },
            Qt::QueuedConnection);
    }
}

void HeadlineStrip::drawOn(std::unique_ptr<StripCanvas> canvas) {
    m_surface = std::move(canvas);
    m_surface->setBackground(m_background);
    repaintAll();
}

StripCanvas::PaintLabels HeadlineStrip::labelPainter() {
    return [this](auto labels, int left, QSize size, qreal ratio) {
        return paintedLabels(labels, left, size, ratio);
    };
}

void HeadlineStrip::labelsReplaced() {
    m_drawn.assign(std::size_t(m_chain.count()), Drawn());
    // The next chain measures its share exactly again.
    m_exactMeasureBudget = kExactMeasureBudget;
    if (m_surface)
        m_surface->forgetAllLabels();
    repaintAll();
}

void HeadlineStrip::labelsDropped() {
    for (int i = m_chain.count(); i < int(m_drawn.size()); ++i) {
        if (m_surface)
            m_surface->forgetLabel(i);
    }
    m_drawn.resize(std::size_t(m_chain.count()));
    positionsChanged();
}

void HeadlineStrip::setLabelLeft(int index, float left) {
    m_chain.extents()[std::size_t(index)].left = left;
    positionsChanged();
}

void HeadlineStrip::labelColourChanged(int index) {
    if (m_surface)
        m_surface->forgetLabel(index);
    const Drawn& drawn = m_drawn[std::size_t(index)];
    const int width = pixelWidthOf(index);
    if (isVisibleAt(drawn.pixelLeft, width))
        update(drawn.pixelLeft, 0, width, height());
}

int HeadlineStrip::pixelLeftOf(int index) const {
    return twips::toPixelsFloor(m_chain.extent(index).left);
}

int HeadlineStrip::pixelWidthOf(int index) const {
    return twips::toPixelsTruncated(m_chain.extent(index).width);
}

bool HeadlineStrip::isVisibleAt(int pixelLeft, int pixelWidth) const {
    return scrollplan::isVisible(pixelLeft, pixelWidth, width());
}

void HeadlineStrip::matchDrawnToChain() {
    // A chain changed behind the strip's back is drawn from scratch.
    if (m_drawn.size() != std::size_t(m_chain.count()))
        m_drawn.assign(std::size_t(m_chain.count()), Drawn());
}

void HeadlineStrip::positionsChanged() {
    matchDrawnToChain();
    if (m_repaintAllPending)
        return;  // that paint shows the labels where they are by then
    if (m_surface) {
        drawOnSurface(OnlyIfMoved::Yes);
        return;
    }
    // The shift shared by every label in view before or after the move, if
    // they share one.
    std::optional<int> shift;
    for (int i = 0; i < labelCount(); ++i) {
        const Drawn& drawn = m_drawn[std::size_t(i)];
        const int now = pixelLeftOf(i);
        const int pixelWidth = pixelWidthOf(i);
        if (!isVisibleAt(now, pixelWidth) && !isVisibleAt(drawn.pixelLeft, pixelWidth))
            continue;
        if (shift && *shift != now - drawn.pixelLeft) {
            repaintAll();  // the labels moved apart, as when label 0 comes back
            return;
        }
        shift = now - drawn.pixelLeft;
    }
    if (!shift || *shift == 0)
        return;
    for (int i = 0; i < labelCount(); ++i)
        m_drawn[std::size_t(i)].pixelLeft = pixelLeftOf(i);
    // Moves the pixels (and any region still waiting for its paint) and asks
    // for a paint of the columns that came into view.
    scroll(*shift, 0);
}

int HeadlineStrip::labelAt(QPoint point) const {
    if (point.y() < 0 || point.y() >= height())
        return -1;
    return m_chain.labelAtPixel(point.x());
}

void HeadlineStrip::drawLabel(QPainter& painter, int index, int left) {
    const HeadlineChain::Label& label = m_chain.label(index);
    QStaticText& text = m_drawn[std::size_t(index)].text;
    if (text.text().isEmpty() && !label.caption.isEmpty()) {
        text.setText(label.caption);
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), labelFont(label.bold));
    }
    painter.setFont(labelFont(label.bold));
    painter.setPen(colourvalue::toColor(label.colour));
    painter.drawStaticText(left, 0, text);
}

QImage HeadlineStrip::paintedLabels(std::span<const StripSurface::Placed> labels, int left,
                                    QSize size, qreal ratio) {
    QImage image(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(m_background);
    QPainter painter(&image);
    for (const StripSurface::Placed& label : labels)
        drawLabel(painter, label.index, label.left - left);
    return image;
}

void HeadlineStrip::drawOnSurface(OnlyIfMoved onlyIfMoved) {
    matchDrawnToChain();
    m_repaintAllPending = false;
    m_inView.clear();
    bool moved = false;
    for (int i = 0; i < labelCount(); ++i) {
        Drawn& drawn = m_drawn[std::size_t(i)];
        const int now = pixelLeftOf(i);
        const int pixelWidth = pixelWidthOf(i);
        const bool visible = isVisibleAt(now, pixelWidth);
        moved = moved ||
                (now != drawn.pixelLeft && (visible || isVisibleAt(drawn.pixelLeft, pixelWidth)));
        drawn.pixelLeft = now;
        if (visible)
            m_inView.push_back({i, now, pixelWidth});
    }
    if (moved || onlyIfMoved == OnlyIfMoved::No)
        m_surface->draw(m_inView);
}

void HeadlineStrip::paintEvent(QPaintEvent* event) {
    // A grab of the strip paints into an image of its own, through Qt.
    if (m_surface && !redirected(nullptr)) {
        m_surface->followWindow();
        drawOnSurface(OnlyIfMoved::No);
        return;
    }
    if (event->rect().contains(rect()))
        m_repaintAllPending = false;
    matchDrawnToChain();
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
    const QRect area = event->rect();
    for (int i = 0; i < labelCount(); ++i) {
        Drawn& drawn = m_drawn[std::size_t(i)];
        drawn.pixelLeft = pixelLeftOf(i);
        if (drawn.pixelLeft >= area.right() + 1 || drawn.pixelLeft + pixelWidthOf(i) <= area.left())
            continue;
        drawLabel(painter, i, drawn.pixelLeft);
    }
}

void HeadlineStrip::mouseMoveEvent(QMouseEvent* event) {
    const int index = labelAt(event->position().toPoint());
    if (index >= 0)
        emit labelMouseMove(index);
}

void HeadlineStrip::mousePressEvent(QMouseEvent* event) {
    m_pressedLabel = event->button() == Qt::LeftButton ? labelAt(event->position().toPoint()) : -1;
}

void HeadlineStrip::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = std::exchange(m_pressedLabel, -1);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return;
    // The labels move while the button is down; a click is a release over the same label.
    if (labelAt(event->position().toPoint()) == pressed)
        emit labelClicked(pressed);
}

void HeadlineStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    repaintAll();
    if (event->size().width() != event->oldSize().width())
        emit widthChanged();
}

void HeadlineStrip::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit pointerEntered();
}

void HeadlineStrip::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit pointerLeft();
}
