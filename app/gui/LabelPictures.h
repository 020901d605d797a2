#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QStaticText>
#include <optional>
#include <span>
#include <vector>

#include "app/HeadlineChain.h"
#include "app/gui/StripCanvas.h"

class QPainter;

// What drawing each label of the chain takes, made once and shared by every
// drawing of the strip: its laid-out text, which Qt's painting draws, and a
// picture of it on the strip's background, which the drawings that copy
// pixels (the X11 surface, the layer) show. It follows the chain by itself:
// a label's picture goes when the label changes colour or goes.
class LabelPictures : public QObject {
    Q_OBJECT
public:
    LabelPictures(const HeadlineChain& chain, const QFont& font, const QFont& boldFont,
                  QObject* parent = nullptr);

    const QFont& font(bool bold) const { return bold ? m_boldFont : m_font; }
    const QColor& background() const { return m_background; }
    void setBackground(const QColor& colour);
    // The colour of the mark before a new headline.
    void setMarkerColour(const QColor& colour);

    // The pixels that the mark of a new headline takes before its caption:
    // a dot, so that the mark does not rest on colour alone, and a space.
    static constexpr int kMarkerWidth = 10;

    // Paints label `index` with its left edge at `left`.
    void drawLabel(QPainter& painter, int index, int left);
    // Paints `labels` (in that order) on the background into an image of
    // `size` device pixels, device pixel ratio `ratio`, whose left edge is at
    // `left` in the strip.
    QImage paint(std::span<const StripCanvas::Placed> labels, int left, QSize size, qreal ratio);

    struct Picture {
        const QImage& image;
        // Another number whenever the picture was made anew.
        quint64 serial;
    };
    // The picture of a label in view, `size` device pixels, made now unless
    // one of that size and ratio is kept.
    Picture picture(const StripCanvas::Placed& label, QSize size, qreal ratio);
    // Lets the texts and pictures of the labels out of view go: a long chain
    // would otherwise keep one of each for every label that ever crossed.
    void keepOnly(std::span<const StripCanvas::Placed> inView);
    // How many labels have their text or picture kept.
    int keptCount() const;

private:
    struct Entry {
        std::optional<QStaticText> text;  // laid out when first drawn
        QImage image;
        quint64 serial = 0;
        // What the image shows of the label besides its text.
        std::int32_t imageColour = 0;
        bool imageMarked = false;
    };
    void followChain(HeadlineChain::Change change);
    void forgetPicture(int index);
    void forgetPictures();
    Entry& entry(int index);

    const HeadlineChain& m_chain;
    QFont m_font;
    QFont m_boldFont;
    QColor m_background = Qt::black;
    QColor m_markerColour = Qt::red;
    qreal m_markerCentre = 0;      // the dot's centre, from the top: halfway up a small letter
    std::vector<Entry> m_entries;  // by label index
    quint64 m_lastSerial = 0;
    std::vector<bool> m_inView;  // kept to spare an allocation per frame
};
