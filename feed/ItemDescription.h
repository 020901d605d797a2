#pragma once

#include <QByteArray>
#include <QString>

// The start of an item's description (or content) as the feed wrote it.
// Reading HTML into plain text costs more than reading the rest of an
// ordinary feed, and only the summary on hover shows a description, so it is
// read when a summary asks for it, not for every item of every download.
struct ItemDescription {
    // As much of the source as the summary can need: enough markup for its
    // few hundred characters of text, whatever the feed put after them.
    static constexpr qsizetype kKeptBytes = 4096;

    QByteArray source;    // UTF-8, never cut inside a character
    bool isHtml = false;  // markup or character references for the HTML reader

    // The description of `source`, kept up to kKeptBytes.
    static ItemDescription of(const QByteArray& source, bool isHtml);
    bool isEmpty() const { return source.isEmpty(); }
    // Plain text, cut at a word to about as much as the summary shows.
    QString text() const;
};
