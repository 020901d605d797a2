#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "options/NewsSources.h"

// OPML, the outline files in which feed readers exchange their lists of feeds.
namespace opmlfile {

// A list of feeds is a few hundred kilobytes at most; a larger file is not
// one, and is refused before it is read.
inline constexpr qint64 kMaxFileSize = qint64(10) << 20;
// Feed readers nest folders a few levels deep. Deeper nesting is refused with
// a message of our own before libxml2's own limit (256) would stop it.
inline constexpr int kMaxDepth = 100;

// A feed as an outline names it: its title (the outline's text, else its
// title, else the address, runs of blanks made one) and its xmlUrl, trimmed.
struct Outline {
    QString name;
    QString url;
    bool operator==(const Outline&) const = default;
};

struct Reading {
    // Why the file is no usable list of feeds; empty when it is one.
    QString error;
    // Every outline with an xmlUrl, in the order of the file, folders flattened.
    QList<Outline> outlines;
};

// The feeds in an OPML document.
Reading parse(QByteArrayView bytes);

// The feeds in an OPML file, or in standard input for "-".
Reading read(const QString& path);

// An OPML 2.0 document that lists the sources, one outline each.
QByteArray write(const QList<newssources::Source>& sources);

}  // namespace opmlfile
