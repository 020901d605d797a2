#pragma once

#include <QTest>

#include "app/gui/frmmain.h"

// Loads the ticker window and waits until the strip shows the cached feeds
// in place of the design label: a feed worker reads them, not the strip, so
// they come a moment after the window.
inline bool loadTicker(frmmain& window) {
    window.load();
    return QTest::qWaitFor(
        [&] { return window.chain().count() > 0 && window.chain().label(0).bold; }, 10000);
}

// Waits until the downloads the start began have ended: their results (a
// failure too) change label 0 and may wake the chain, at a moment that a
// worker process, not the test, decides.
inline bool waitForDownloads(frmmain& window) {
    return QTest::qWaitFor([&] { return !window.newsFeed().isDownloading(); }, 10000);
}
