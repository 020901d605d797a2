#pragma once

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QStaticText>
#include <QWidget>
#include <memory>
#include <span>
#include <vector>

#include "app/ScrollTick.h"
#include "app/StripSurface.h"

// The strip that the headline labels run through. The labels are drawn by
// this one widget rather than being widgets of their own, so that moving 2,000
// of them costs no more than moving their numbers. Label 0 is the "Updated at"
// label, labels 1 to n the headlines in feed order.
class HeadlineStrip : public QWidget {
    Q_OBJECT
public:
    struct Label {
        QString caption;
        QColor colour;
        bool bold = false;
    };

    explicit HeadlineStrip(QWidget* parent = nullptr);
    ~HeadlineStrip() override;

    void setBackground(const QColor& colour);

    int labelCount() const { return int(m_labels.size()); }
    const Label& label(int index) const { return m_labels[std::size_t(index)]; }
    scrolltick::LabelExtent extent(int index) const { return m_extents[std::size_t(index)]; }

    // Sets a label's caption and fits its width to the text.
    void setLabel(int index, const QString& caption, const QColor& colour, bool bold);
    void setLabelLeft(int index, float left);
    void setLabelColour(int index, const QColor& colour);
    // Keeps labels 0 to count - 1 and drops the rest; adds empty ones to reach
    // `count`. A rebuild of the chain starts here.
    void resizeLabels(int count);

    // The positions, for the scroll; call positionsChanged() after moving them.
    std::span<scrolltick::LabelExtent> extents() { return m_extents; }
    std::span<const scrolltick::LabelExtent> extents() const { return m_extents; }
    // Shows the labels where they are now. On X11 the strip draws itself
    // into its window from pictures of the labels that the X server keeps.
    // Elsewhere, when every label in view moved by the same number of pixels,
    // the strip's pixels are moved and only the columns that came into view
    // are painted.
    void positionsChanged();

    // Whether the strip draws itself (see StripSurface) rather than through Qt.
    bool drawsItself() const { return m_surface != nullptr; }
    // Draws the strip on `canvas` from now on, shown or not: the strip is
    // then a surface the program made elsewhere (see LayerStrip).
    void drawOn(std::unique_ptr<StripCanvas> canvas);
    StripCanvas::PaintLabels labelPainter();

    // The label under a point of the strip, or -1.
    int labelAt(QPoint point) const;

    QFont labelFont(bool bold) const;

signals:
    void labelMouseMove(int index);
    void labelClicked(int index);
    // resizeLabels() was called: a new chain is being built.
    void chainReset();
    // The strip's width changed, and with it which labels are in view.
    void widthChanged();
    // From now on the strip draws itself (see drawsItself()).
    void drawingItself();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Drawn {
        QStaticText text;
        int pixelWidth = 0;
        int pixelLeft = 0;  // where it was last painted
    };
    int pixelLeftOf(int index) const;
    int textWidth(const QString& caption, bool bold);
    bool isVisibleAt(int pixelLeft, int pixelWidth) const;
    void repaintAll();
    void drawLabel(QPainter& painter, int index, int left);
    QImage paintedLabels(std::span<const StripSurface::Placed> labels, int left, QSize size,
                         qreal ratio);
    enum class OnlyIfMoved { No, Yes };
    // Shows the labels where they are now through the surface; with
    // OnlyIfMoved::Yes only when a label in view moved to another pixel.
    void drawOnSurface(OnlyIfMoved onlyIfMoved);

    std::vector<Label> m_labels;
    std::vector<scrolltick::LabelExtent> m_extents;
    std::vector<Drawn> m_drawn;
    QFont m_font;
    QFont m_boldFont;
    QRawFont m_rawFont;
    QRawFont m_boldRawFont;
    QColor m_background;
    int m_pressedLabel = -1;
    bool m_repaintAllPending = false;  // a paint of the whole strip is on its way
    std::unique_ptr<StripCanvas> m_surface;
    bool m_drawQueued = false;                   // a draw on a canvas elsewhere is on its way
    std::vector<StripSurface::Placed> m_inView;  // kept to spare an allocation per frame
    static constexpr qsizetype kExactMeasureBudget = 200'000;  // characters per rebuild
    qsizetype m_exactMeasureBudget = kExactMeasureBudget;
};
