/*
 * Draws the track and its knob from a position kept in twips, converting to pixels only while
 * painting so that no rounding gets into the stored position.
 */
#include "options/gui/SpeedTrack.h"

#include <QPainter>

#include "platform/ColourValue.h"
#include "platform/Twips.h"

namespace {

constexpr int kKnobSize = 255;  // twips

}  // namespace

SpeedTrack::SpeedTrack(QWidget* parent) : QWidget(parent) {}

void SpeedTrack::setKnobLeft(float twips) {
    m_knobLeft = twips;
    update();
}

void SpeedTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colourvalue::toColor(colourvalue::kWindowBackground));
    const double scale = 1.0 / twips::kPerPixel;
    // At the end of the track, 3840 + 255 = 4095 twips, the width the settings window gives this
    // widget.
    painter.fillRect(QRectF(m_knobLeft * scale, 0, kKnobSize * scale, height()), Qt::black);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
