/*
 * Both functions work on their arguments alone, apart from the default locale and local time zone
 * used for dates.
 */
#include "app/HeadlineSummary.h"

#include <QLocale>
#include <algorithm>

namespace headlinesummary {

QString age(const QDateTime& published, const QDateTime& now) {
    if (!published.isValid())
        return {};
    const qint64 seconds = published.secsTo(now);
    // A minute of clock difference between the feed's server and us is no future.
    if (seconds < -60 || seconds >= 24 * 3600)
        return QLocale().toString(published.toLocalTime().date(), QLocale::ShortFormat);
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return QStringLiteral("%1 min ago").arg(seconds / 60);
    return QStringLiteral("%1 h ago").arg(seconds / 3600);
}

QPoint place(int labelLeft, int stripTop, QSize size, const QRect& screen) {
    // For a window wider than the screen this falls left of the screen; the outer max below then
    // wins and keeps the window's left edge visible.
    const int right = screen.left() + screen.width() - size.width();
    const int left = std::max(screen.left(), std::min(labelLeft, right));
    return {left, stripTop - size.height()};
}

}  // namespace headlinesummary
