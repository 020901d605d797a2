#pragma once

#include <QFont>
#include <QRawFont>
#include <QWidget>
#include <memory>
#include <span>
#include <vector>

#include "app/HeadlineChain.h"
#include "app/StripInput.h"
#include "app/gui/LabelPictures.h"
#include "app/gui/StripSurface.h"

// The strip that the headline chain runs through. The labels are drawn by
// this one widget rather than being widgets of their own, so that moving 2,000
// of them costs no more than moving their numbers. The chain holds what the
// labels show and where they stand, and tells of every change; the strip is a
// view of it and keeps what drawing the labels needs (LabelPictures).
class HeadlineStrip : public QWidget {
    Q_OBJECT
public:
    explicit HeadlineStrip(const HeadlineChain& chain, QWidget* parent = nullptr);
    ~HeadlineStrip() override;

    const HeadlineChain& chain() const { return m_chain; }

    void setBackground(const QColor& colour);
    void setMarkerColour(const QColor& colour);

    // The width in twips of a label showing `caption`, fitted to its text.
    float measure(const QString& caption, bool bold);
    QFont labelFont(bool bold) const;

    // For tests and callers that look at single labels.
    int labelCount() const { return m_chain.count(); }
    const HeadlineChain::Label& label(int index) const { return m_chain.label(index); }
    scrolltick::LabelExtent extent(int index) const { return m_chain.extent(index); }

    // Whether the strip draws itself (see StripSurface) rather than through Qt.
    bool drawsItself() const { return m_surface != nullptr; }
    // Draws the strip on `canvas` from now on, shown or not: the strip is
    // then a surface the program made elsewhere (see LayerStrip).
    void drawOn(std::unique_ptr<StripCanvas> canvas);
    LabelPictures& labelPictures() { return m_pictures; }

    // The label under a point of the strip, or -1.
    int labelAt(QPoint point) const;

    // Where the pointer over this widget is told, in the coordinates of its
    // parent, the ticker.
    void setInput(StripInput* input) { m_input = input; }

signals:
    // The strip's width changed, and with it which labels are in view.
    void widthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void followChain(HeadlineChain::Change change);
    // The chain's labels came and went: every label is drawn anew.
    void labelsReplaced();
    // Labels at the chain's end went: the rest stand as they were.
    void labelsDropped();
    // Label `index` changed colour.
    void labelColourChanged(int index);
    // Shows the labels where they are now. On X11 the strip draws itself
    // into its window from pictures of the labels that the X server keeps.
    // Elsewhere, when every label in view moved by the same number of pixels,
    // the strip's pixels are moved and only the columns that came into view
    // are painted.
    void positionsChanged();
    void matchDrawnToChain();
    int pixelLeftOf(int index) const;
    int pixelWidthOf(int index) const;
    bool isVisibleAt(int pixelLeft, int pixelWidth) const;
    void repaintAll();
    enum class OnlyIfMoved { No, Yes };
    // Shows the labels where they are now through the surface; with
    // OnlyIfMoved::Yes only when a label in view moved to another pixel.
    void drawOnSurface(OnlyIfMoved onlyIfMoved);

    const HeadlineChain& m_chain;
    std::vector<int> m_drawnLeft;  // by label index: the pixel where it was last drawn
    QFont m_font;
    QFont m_boldFont;
    LabelPictures m_pictures;
    QRawFont m_rawFont;
    QRawFont m_boldRawFont;
    StripInput* m_input = nullptr;
    bool m_repaintAllPending = false;  // a paint of the whole strip is on its way
    std::unique_ptr<StripCanvas> m_surface;
    bool m_drawQueued = false;                   // a draw on a canvas elsewhere is on its way
    std::vector<StripSurface::Placed> m_inView;  // kept to spare an allocation per frame
    static constexpr qsizetype kExactMeasureBudget = 200'000;  // characters per rebuild
    qsizetype m_exactMeasureBudget = kExactMeasureBudget;
};
