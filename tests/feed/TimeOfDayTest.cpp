// The time of the "Updated at" label in every locale Qt knows: the long
// format without its time zone, with seconds.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include "feed/HeadlineCaptions.h"

namespace {

// The rule as a regular expression states it: each run of "t" with the
// blanks around it becomes one blank.
QString expectedTime(QTime time, const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.replace(QRegularExpression(QStringLiteral("\\s*t+\\s*")), QStringLiteral(" "));
    format = format.trimmed();
    if (!format.contains(u's'))
        format = locale.timeFormat(QLocale::ShortFormat) + QStringLiteral(":ss");
    return locale.toString(time, format);
}

TEST(TimeOfDay, EveryLocaleWithoutItsZone) {
    const QTime time(21, 53, 7);
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    for (const QLocale& locale : locales)
        EXPECT_EQ(headlines::timeOfDay(time, locale), expectedTime(time, locale))
            << locale.name().toStdString() << " "
            << locale.timeFormat(QLocale::LongFormat).toStdString();
    EXPECT_EQ(headlines::timeOfDay(time, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("9:53:07 PM"));
    EXPECT_EQ(headlines::timeOfDay(time, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("21:53:07"));
}

}  // namespace
