#include "feed/HeadlineCaptions.h"

#include <QRegularExpression>

#include "feed/FeedFile.h"

namespace headlines {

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

QString updatedAtCaption(const QString& time, const FeedHeadlines& feed) {
    QString caption = QStringLiteral("Updated at ") + time;
    if (!feed.isFeed)
        caption += QStringLiteral("  The news source gave no news feed");
    else if (feed.channelTitle && !feed.channelTitle->isEmpty())
        caption += QStringLiteral("  ") + *feed.channelTitle;
    return caption;
}

QString noFeedCaption() {
    return QStringLiteral("No news feed could be loaded");
}

QString tooLargeCaption() {
    return QStringLiteral("The news feed is larger than %1 MB and was not read")
        .arg(feedfile::kMaxFeedSize >> 20);
}

}  // namespace headlines
