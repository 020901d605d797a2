#pragma once

#include <QWidget>

// The speed track with its black knob. The knob's left edge is kept in twips,
// as a single-precision number, the way the speed rules work with it.
class SpeedTrack : public QWidget {
    Q_OBJECT
public:
    explicit SpeedTrack(QWidget* parent = nullptr);

    float knobLeft() const { return m_knobLeft; }
    void setKnobLeft(float twips);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_knobLeft = 0;
};
