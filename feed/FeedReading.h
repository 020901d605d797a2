#pragma once

#include <QByteArrayView>
#include <QUrl>

#include "feed/HeadlineCaptions.h"

// Reads a feed (RSS 0.9x, 1.0 and 2.0, Atom 1.0 and 0.3) into what the labels
// show and open. The feed is read by an XML parser, so that comments, CDATA
// and processing instructions never make structure: as it is written when it
// is well-formed (the HTML named references, &nbsp; and the like, count as
// declared), else mended and read in the parser's tolerant mode, so that a
// broken or truncated feed still shows the items before the break. The root
// element names the format, and that format's reader (feed/Rss20Reader,
// Rss10Reader, AtomReader) says what each element is. Titles
// and descriptions that hold HTML come out as plain text; an item without a
// title shows another title (dc:title, media:title) or the start of its
// description or content. Relative links are resolved against xml:base, else
// `feedAddress` (where the feed was fetched from, when known), else the
// channel's link; only http and https links are kept. The time grows linearly
// with the size of the feed, whatever it holds.
namespace headlines {

FeedHeadlines readFeed(QByteArrayView bytes, const QUrl& feedAddress = {});

}  // namespace headlines
