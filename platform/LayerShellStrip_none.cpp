/*
 * Implements the strip's interface without a compositor: open() gives null, and the other methods
 * do nothing or return fixed, empty answers.
 */
#include "platform/LayerShellStrip.h"

// Built without libwayland: the strip goes through the window system Qt uses.
struct LayerShellStrip::Connection {};

std::unique_ptr<LayerShellStrip> LayerShellStrip::open(int, Layer, bool, const QString&) {
    return nullptr;
}

LayerShellStrip::LayerShellStrip(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}
// Defined here, after Connection is complete, because unique_ptr needs the full type to delete it.
LayerShellStrip::~LayerShellStrip() = default;

QSize LayerShellStrip::size() const {
    return {};
}

int LayerShellStrip::scale() const {
    return 1;
}

void LayerShellStrip::setPainter(std::function<void(QImage&)>) {}

void LayerShellStrip::update() {}

void LayerShellStrip::requestActivationToken(std::function<void(const QString&)> receive) {
    receive(QString());
}
