#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

#include "feed/ItemDescription.h"

// What the labels of the ticker show and open, taken from the feed text.
namespace headlines {

struct Headline {
    // The start of the item's description (or content); empty when it has none.
    ItemDescription description;
    // The description as the summary on hover shows it: plain text, filled
    // where the feed is read for the strip, which never reads HTML itself.
    QString summary;
    QString caption;
    QString link;         // decoded and trimmed; empty when the item has none
    QString guid;         // the item's RSS guid or Atom id, trimmed; empty when it has none
    QDateTime published;  // invalid when the item has no readable date
};

struct FeedHeadlines {
    // False when the source is no feed at all: an HTML page, plain text, nothing.
    bool isFeed = false;
    std::optional<QString> channelTitle;
    QString channelLink;
    std::vector<Headline> items;  // one per item of the feed, in feed order
};

// The time of day with hours, minutes and seconds in the locale's own way
// (a 12-hour locale keeps its AM/PM marker), without a time zone.
QString timeOfDay(QTime time, const QLocale& locale);

// "Updated at <time>  <title>", or "Updated at <time>" without a title; for a
// source that gave no feed, the label says so in place of the title.
QString updatedAtCaption(const QString& time, const FeedHeadlines& feed);

// The caption shown when no feed could be read at all.
QString noFeedCaption();

// The caption shown when the cached feed is too large to be read.
QString tooLargeCaption();

}  // namespace headlines
