#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QScreen;

// The part of a screen that panels leave free. With one screen that is what
// Qt reports. With several, Qt reports whole screens on X11, because the
// desktop's work area (_NET_WORKAREA) is one rectangle for all of them; its
// part on the screen is still right for a panel on that screen's own edge.
namespace workarea {

// In the screen's device-independent pixels, as QScreen::geometry().
QRect of(const QScreen* screen);

// Calls `changed` whenever the desktop's work area changes, for as long as
// `context` lives (Qt tells of it only while it uses the work area itself).
void onChange(QObject* context, std::function<void()> changed);

// The desktop's work area in native pixels, cut to a screen whose
// device-independent geometry is `screen` at `pixelRatio` native pixels each.
QRect onScreen(const QRect& screen, qreal pixelRatio, const QRect& nativeWorkArea);

}  // namespace workarea
