/*
 * Picks the caption by the state of the feed's text; only a text that was read goes on to its
 * download time, shown in local time.
 */
#include "app/UpdatedAtCaption.h"

QString updatedAtCaption(const NewsFeed::Text& text, const QLocale& locale) {
    switch (text.state) {
        case feedfile::Contents::State::TooLarge:
            return headlines::tooLargeCaption();
        case feedfile::Contents::State::Unreadable:
            if (!text.failure.isEmpty())
                return headlines::noFeedCaption() + QStringLiteral(" (") + text.failure +
                       QLatin1Char(')');
            return headlines::noFeedCaption();
        case feedfile::Contents::State::Read:
            break;
    }
    QString time = headlines::timeOfDay(text.downloadedAt.toLocalTime().time(), locale);
    // A text that was read keeps its time when there is a failure to tell; the reason follows in
    // brackets.
    if (!text.failure.isEmpty())
        time += QStringLiteral(" (") + text.failure + QLatin1Char(')');
    return headlines::updatedAtCaption(time, text.feed);
}
