#include "feed/HeadlineCaptions.h"

#include "feed/FeedFile.h"

namespace headlines {

namespace {

// Each run of the zone's letter "t", with the blanks around it, becomes one
// blank. By hand: a regular expression would bring its engine into the strip
// for this one rule.
QString withoutTimeZone(const QString& format) {
    QString cut;
    cut.reserve(format.size());
    for (qsizetype at = 0; at < format.size();) {
        if (format[at] != u't') {
            cut += format[at++];
            continue;
        }
        while (!cut.isEmpty() && cut.back().isSpace())
            cut.chop(1);
        while (at < format.size() && format[at] == u't')
            ++at;
        while (at < format.size() && format[at].isSpace())
            ++at;
        cut += u' ';
    }
    return cut;
}

}  // namespace

QString timeOfDay(QTime time, const QLocale& locale) {
    // The locale's long format names the time zone; the ticker has no room for it.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format = withoutTimeZone(format).trimmed();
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
