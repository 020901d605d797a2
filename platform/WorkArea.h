#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <span>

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

// The part of a screen that the panels of other programs leave free, in the
// screen's device-independent pixels. A window that reserves its own rows
// is placed from this, as the work area already counts those rows.
QRect besideOtherPanels(const QScreen* screen);

// The room a panel keeps to itself at the edges of the whole desktop (the
// root window), in native pixels, as _NET_WM_STRUT_PARTIAL gives it: how
// far it reaches in from each edge and along which span of that edge
// (first and last pixel, both included).
struct Strut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// The part of `screen` (native pixels) that `struts` leave free on a
// desktop of `desktop` size. A strut counts where its span meets the screen.
QRect freeOfStruts(const QRect& screen, QSize desktop, std::span<const Strut> struts);

// The strut of a window at `window` on `screen` (device-independent pixels,
// `pixelRatio` native pixels each) that keeps the rows from its top down to
// the bottom of a desktop `desktopHeight` native pixels high, across the
// screen's width.
Strut bottomStrut(const QRect& window, const QRect& screen, qreal pixelRatio, int desktopHeight);

}  // namespace workarea
