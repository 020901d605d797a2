/*
 * Lays out each label's text and paints its picture on demand, and keeps both by label index in
 * `m_entries`. drawLabel() does the painting; paint() runs it over a fresh image, and picture()
 * calls paint() for one label when the kept image no longer fits. The chain's signals and the
 * colour setters discard what has gone stale, and the next request makes it again. keepOnly()
 * limits what stays in memory to the labels in view.
 */
#include "app/gui/LabelPictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "platform/ColourValue.h"

LabelPictures::LabelPictures(const HeadlineChain& chain, const QFont& font, const QFont& boldFont,
                             QObject* parent)
    : QObject(parent), m_chain(chain), m_font(font), m_boldFont(boldFont) {
    const QFontMetricsF metrics(font);
    // With an ascent of 12 and an x-height of 6 the centre is at 9, so the 6-pixel dot spans 6 to
    // 12 and stands on the baseline.
    m_markerCentre = metrics.ascent() - metrics.xHeight() / 2;
    connect(&chain, &HeadlineChain::changed, this, &LabelPictures::followChain);
    connect(&chain, &HeadlineChain::recoloured, this, &LabelPictures::forgetPicture);
}

void LabelPictures::followChain(HeadlineChain::Change change) {
    switch (change) {
        case HeadlineChain::Change::None:
            break;
        case HeadlineChain::Change::Dropped:
            if (m_entries.size() > std::size_t(m_chain.count()))
                m_entries.resize(std::size_t(m_chain.count()));
            break;
        case HeadlineChain::Change::Replaced:
            // `m_lastSerial` counts on, so a new label under an old index gets a serial that no
            // earlier picture had, and a pixmap StripSurface made of the old one cannot match it.
            m_entries.clear();
            break;
    }
}

void LabelPictures::forgetPicture(int index) {
    // A negative index becomes a huge unsigned one and is skipped too.
    if (std::size_t(index) < m_entries.size())
        m_entries[std::size_t(index)].image = QImage();
}

void LabelPictures::setBackground(const QColor& colour) {
    m_background = colour;
    forgetPictures();
}

void LabelPictures::setMarkerColour(const QColor& colour) {
    m_markerColour = colour;
    forgetPictures();
}

// Only the images go: the laid-out texts hold no colour and stay valid.
void LabelPictures::forgetPictures() {
    for (Entry& entry : m_entries)
        entry.image = QImage();
}

LabelPictures::Entry& LabelPictures::entry(int index) {
    // Resizing can move the entries, so a reference from here lasts only until the next resize.
    // picture() holds one across paint(), which works because the vector already covers the whole
    // chain by then.
    if (m_entries.size() < std::size_t(m_chain.count()))
        m_entries.resize(std::size_t(m_chain.count()));
    return m_entries[std::size_t(index)];
}

void LabelPictures::drawLabel(QPainter& painter, int index, int left) {
    const HeadlineChain::Label& label = m_chain.label(index);
    std::optional<QStaticText>& text = entry(index).text;
    if (!text) {
        text.emplace(label.caption);
        text->setTextFormat(Qt::PlainText);
        text->setPerformanceHint(QStaticText::AggressiveCaching);
        text->prepare(QTransform(), font(label.bold));
    }
    int textLeft = left;
    if (label.markedNew) {
        constexpr qreal kDiameter = 6;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_markerColour);
        painter.drawEllipse(QRectF(left + 1, m_markerCentre - kDiameter / 2, kDiameter, kDiameter));
        painter.restore();
        textLeft += kMarkerWidth;
    }
    painter.setFont(font(label.bold));
    painter.setPen(colourvalue::toColor(label.colour));
    painter.drawStaticText(textLeft, 0, *text);
}

QImage LabelPictures::paint(std::span<const StripCanvas::Placed> labels, int left, QSize size,
                            qreal ratio) {
    QImage image(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(m_background);
    QPainter painter(&image);
    for (const StripCanvas::Placed& label : labels)
        drawLabel(painter, label.index, label.left - left);
    return image;
}

LabelPictures::Picture LabelPictures::picture(const StripCanvas::Placed& label, QSize size,
                                              qreal ratio) {
    Entry& kept = entry(label.index);
    const HeadlineChain::Label& shown = m_chain.label(label.index);
    // A discarded image is null and measures 0x0, so it fails the size test for every size that is
    // not empty.
    if (kept.image.size() != size || kept.image.devicePixelRatio() != ratio ||
        kept.imageColour != shown.colour || kept.imageMarked != shown.markedNew) {
        kept.image = paint(std::span(&label, 1), label.left, size, ratio);
        kept.serial = ++m_lastSerial;
        kept.imageColour = shown.colour;
        kept.imageMarked = shown.markedNew;
    }
    return {kept.image, kept.serial};
}

void LabelPictures::keepOnly(std::span<const StripCanvas::Placed> inView) {
    m_inView.assign(m_entries.size(), false);
    for (const StripCanvas::Placed& label : inView) {
        if (std::size_t(label.index) < m_inView.size())
            m_inView[std::size_t(label.index)] = true;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_inView[i])
            continue;
        Entry& entry = m_entries[i];
        if (!entry.image.isNull())
            entry.image = QImage();
        entry.text.reset();
    }
}

int LabelPictures::keptCount() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) {
        return entry.text || !entry.image.isNull();
    }));
}
