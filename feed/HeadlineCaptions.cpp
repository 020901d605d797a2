#include "feed/HeadlineCaptions.h"

#include <QRegularExpression>

#include "feed/FeedCutter.h"
#include "feed/TextDecoding.h"

namespace headlines {

FeedHeadlines fromFeedText(QStringView feedText) {
    const feedcutter::FeedPieces pieces = feedcutter::cut(feedText);
    FeedHeadlines result;
    if (pieces.channelTitle)
        result.channelTitle = textdecoding::caption(*pieces.channelTitle);
    if (pieces.headerLink)
        result.channelLink = textdecoding::link(*pieces.headerLink);
    result.items.reserve(pieces.items.size());
    for (const feedcutter::FeedItem& item : pieces.items) {
        Headline headline;
        if (item.title)
            headline.caption = textdecoding::caption(*item.title);
        if (headline.caption.isEmpty() && item.description)
            headline.caption = textdecoding::summary(*item.description);
        if (item.link)
            headline.link = textdecoding::link(*item.link);
        result.items.push_back(std::move(headline));
    }
    return result;
}

QString timeOfDay(QTime time, const QLocale& locale) {
    // The locale's long format names the time zone; the ticker has no room for it.
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QStringLiteral(" "));
    format = format.trimmed();
    if (!format.contains(u's'))
        format = locale.timeFormat(QLocale::ShortFormat) + QStringLiteral(":ss");
    return locale.toString(time, format);
}

QString updatedAtCaption(const QString& time, const std::optional<QString>& channelTitle) {
    QString caption = QStringLiteral("Updated at ") + time;
    if (channelTitle && !channelTitle->isEmpty())
        caption += QStringLiteral("  ") + *channelTitle;
    return caption;
}

QString noFeedCaption() {
    return QStringLiteral("No news feed could be loaded");
}

}  // namespace headlines
