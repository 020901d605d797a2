#pragma once

#include <QWidget>

namespace windowlayer {

// What Qt itself sets for the strip on every system: a frameless window that
// neither takes the focus nor casts a shadow, shown without being activated.
inline void setDockedStripFlags(QWidget* window) {
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
}

}  // namespace windowlayer
