// A window system where the strip cannot draw into its own window: it
// paints through Qt.
#include "app/gui/StripSurface.h"

struct StripSurface::Window {};

std::unique_ptr<StripSurface> StripSurface::create(QWidget&, LabelPictures&) {
    return nullptr;
}

StripSurface::StripSurface(std::unique_ptr<Window> window) : m_window(std::move(window)) {}
StripSurface::~StripSurface() = default;

void StripSurface::setBackground(const QColor&) {}
void StripSurface::followWindow() {}
void StripSurface::draw(std::span<const Placed>) {}
