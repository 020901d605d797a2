#pragma once

// What the ticker window tests share: a settings file, a feed, and a look at
// the strip's pixels.

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QScreen>

#include "app/gui/HeadlineStrip.h"
#include "app/gui/frmmain.h"
#include "feed/FeedReading.h"

// Settings whose news source is a closed port on this machine: start-up fails
// to download it, so the feed.xml a test wrote stays in place.
inline const QByteArray kClosedPortSource = "[Feed]\r\n1a=http://127.0.0.1:9/feed.xml\r\n";

// A feed of three headlines for the strip tests.
inline const QByteArray kThreeHeadlines =
    "<rss><channel><title>World News</title><link>https://news.example/</link>\n"
    "<item><title>First headline</title><link>https://example.com/1</link></item>\n"
    "<item><title>Second headline</title><link>https://example.com/2</link></item>\n"
    "<item><title>Third headline</title><link>https://example.com/3</link></item>\n"
    "</channel></rss>\n";

// What the screen shows in the strip's place (on X11, what the X server
// holds), and what a fresh paint of the strip through Qt gives.
inline QImage shownStrip(frmmain& window) {
    QCoreApplication::processEvents();
    const HeadlineStrip* strip = window.strip();
    return window.screen()
        ->grabWindow(window.winId(), strip->x(), strip->y(), strip->width(), strip->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline QImage freshStripPaint(frmmain& window) {
    return window.strip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The feed in `bytes` as the strip's worker hands it over.
inline NewsFeed::Text feedTextOf(const QByteArray& bytes) {
    return {headlines::readFeed(bytes), feedfile::Contents::State::Read, QUrl(),
            QDateTime::currentDateTime(), QString()};
}
