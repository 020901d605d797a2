#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>
#include <vector>

// What the labels of the ticker show and open, taken from the feed text.
namespace headlines {

struct Headline {
    QString caption;
    QString link;  // decoded and trimmed; empty when the item has none
};

struct FeedHeadlines {
    std::optional<QString> channelTitle;
    QString channelLink;
    std::vector<Headline> items;  // one per item of the feed, in feed order
};

// An item without a title shows the start of its description as plain text,
// or nothing when it has none.
FeedHeadlines fromFeedText(QStringView feedText);

// The time of day with hours, minutes and seconds in the locale's own way
// (a 12-hour locale keeps its AM/PM marker), without a time zone.
QString timeOfDay(QTime time, const QLocale& locale);

// "Updated at <time>  <title>", or "Updated at <time>" without a title.
QString updatedAtCaption(const QString& time, const std::optional<QString>& channelTitle);

// The caption shown when no feed could be read at all.
QString noFeedCaption();

}  // namespace headlines
