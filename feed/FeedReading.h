#pragma once

#include <QByteArrayView>
#include <QUrl>

#include "feed/HeadlineCaptions.h"

// Reads a feed (RSS 0.9x, 1.0 and 2.0, Atom 1.0 and 0.3) into what the labels
// show and open. The feed is read by an XML parser in its tolerant mode, so
// that comments, CDATA and processing instructions never make structure, while
// a broken or truncated feed still shows the items before the break. Titles
// and descriptions that hold HTML come out as plain text. Relative links are
// resolved against xml:base, else `feedAddress` (where the feed was fetched
// from, when known), else the channel's link; only http and https links are
// kept. The time grows linearly with the size of the feed, whatever it holds.
namespace headlines {

FeedHeadlines readFeed(QByteArrayView bytes, const QUrl& feedAddress = {});

}  // namespace headlines
