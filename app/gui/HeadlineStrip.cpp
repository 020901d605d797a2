#include "app/gui/HeadlineStrip.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QWheelEvent>
#include <cmath>
#include <optional>
#include <utility>

#include "app/ScrollPlan.h"
#include "app/gui/StripSurface.h"
#include "platform/Twips.h"

namespace {

QFont labelFontOf(bool bold) {
    QFont font(QStringLiteral("Calibri"));
    font.setPointSizeF(9.75);
    font.setBold(bold);
    return font;
}

}  // namespace

HeadlineStrip::HeadlineStrip(const HeadlineChain& chain, QWidget* parent)
    : QWidget(parent),
      m_chain(chain),
      m_font(labelFontOf(false)),
      m_boldFont(labelFontOf(true)),
      m_pictures(chain, m_font, m_boldFont) {
    // After the pictures, which so follow a change first.
    connect(&chain, &HeadlineChain::changed, this, &HeadlineStrip::followChain);
    connect(&chain, &HeadlineChain::recoloured, this, &HeadlineStrip::labelColourChanged);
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
    m_surface = StripSurface::create(*this, m_pictures);
    if (!m_surface)
        return;
    m_surface->setBackground(m_pictures.background());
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

void HeadlineStrip::followChain(HeadlineChain::Change change) {
    switch (change) {
        case HeadlineChain::Change::None:
            positionsChanged();
            break;
        case HeadlineChain::Change::Dropped:
            labelsDropped();
            break;
        case HeadlineChain::Change::Replaced:
            labelsReplaced();
            break;
    }
}

void HeadlineStrip::setBackground(const QColor& colour) {
    m_pictures.setBackground(colour);
    if (m_surface)
        m_surface->setBackground(colour);
    repaintAll();
}

void HeadlineStrip::setMarkerColour(const QColor& colour) {
    m_pictures.setMarkerColour(colour);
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
    m_surface->setBackground(m_pictures.background());
    repaintAll();
}

void HeadlineStrip::labelsReplaced() {
    m_drawnLeft.assign(std::size_t(m_chain.count()), 0);
    // The next chain measures its share exactly again.
    m_exactMeasureBudget = kExactMeasureBudget;
    repaintAll();
}

void HeadlineStrip::labelsDropped() {
    m_drawnLeft.resize(std::size_t(m_chain.count()));
    positionsChanged();
}

void HeadlineStrip::labelColourChanged(int index) {
    matchDrawnToChain();
    const int left = m_drawnLeft[std::size_t(index)];
    const int width = pixelWidthOf(index);
    if (!isVisibleAt(left, width))
        return;
    // A canvas elsewhere shows it even when nothing moves.
    if (m_surface && !isVisible())
        repaintAll();
    else
        update(left, 0, width, height());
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
    if (m_drawnLeft.size() != std::size_t(m_chain.count()))
        m_drawnLeft.assign(std::size_t(m_chain.count()), 0);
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
        const int drawnLeft = m_drawnLeft[std::size_t(i)];
        const int now = pixelLeftOf(i);
        const int pixelWidth = pixelWidthOf(i);
        if (!isVisibleAt(now, pixelWidth) && !isVisibleAt(drawnLeft, pixelWidth))
            continue;
        if (shift && *shift != now - drawnLeft) {
            repaintAll();  // the labels moved apart, as when label 0 comes back
            return;
        }
        shift = now - drawnLeft;
    }
    if (!shift || *shift == 0)
        return;
    for (int i = 0; i < labelCount(); ++i)
        m_drawnLeft[std::size_t(i)] = pixelLeftOf(i);
    // Moves the pixels (and any region still waiting for its paint) and asks
    // for a paint of the columns that came into view.
    scroll(*shift, 0);
}

int HeadlineStrip::labelAt(QPoint point) const {
    if (point.y() < 0 || point.y() >= height())
        return -1;
    return m_chain.labelAtPixel(point.x());
}

void HeadlineStrip::drawOnSurface(OnlyIfMoved onlyIfMoved) {
    matchDrawnToChain();
    m_repaintAllPending = false;
    m_inView.clear();
    bool moved = false;
    for (int i = 0; i < labelCount(); ++i) {
        int& drawnLeft = m_drawnLeft[std::size_t(i)];
        const int now = pixelLeftOf(i);
        const int pixelWidth = pixelWidthOf(i);
        const bool visible = isVisibleAt(now, pixelWidth);
        moved = moved || (now != drawnLeft && (visible || isVisibleAt(drawnLeft, pixelWidth)));
        drawnLeft = now;
        if (visible)
            m_inView.push_back({i, now, pixelWidth});
    }
    if (!moved && onlyIfMoved == OnlyIfMoved::Yes)
        return;
    m_pictures.keepOnly(m_inView);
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
    painter.fillRect(event->rect(), m_pictures.background());
    const QRect area = event->rect();
    for (int i = 0; i < labelCount(); ++i) {
        int& drawnLeft = m_drawnLeft[std::size_t(i)];
        drawnLeft = pixelLeftOf(i);
        if (drawnLeft >= area.right() + 1 || drawnLeft + pixelWidthOf(i) <= area.left())
            continue;
        m_pictures.drawLabel(painter, i, drawnLeft);
    }
}

void HeadlineStrip::mouseMoveEvent(QMouseEvent* event) {
    if (m_input)
        m_input->pointerMoved(mapToParent(event->position()));
}

void HeadlineStrip::mousePressEvent(QMouseEvent* event) {
    if (m_input)
        m_input->buttonPressed(mapToParent(event->position()), event->button());
}

void HeadlineStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (m_input)
        m_input->buttonReleased(mapToParent(event->position()), event->button());
}

void HeadlineStrip::wheelEvent(QWheelEvent* event) {
    if (m_input)
        m_input->wheelTurned(mapToParent(event->position()), event->angleDelta(),
                             event->modifiers());
}

void HeadlineStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    repaintAll();
    if (event->size().width() != event->oldSize().width())
        emit widthChanged();
}

void HeadlineStrip::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (m_input)
        m_input->pointerEntered(mapToParent(event->position()));
}

void HeadlineStrip::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_input)
        m_input->pointerLeft();
}
