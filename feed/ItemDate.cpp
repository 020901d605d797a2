#include "feed/ItemDate.h"

#include "feed/UsualDateForms.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QList>
#include <QTimeZone>
#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace itemdate {
namespace {

// Longer than any date written out in full, with a weekday and a zone name.
constexpr qsizetype kMaxDateLength = 64;
// Years outside this span are taken for a typing fault, not a date.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;
// The first moment of kFirstYear and of the year after kLastYear, in
// milliseconds since 1970.
constexpr long long kFirstMoment = -2208988800000, kEndMoment = 253402300800000;

// A moment in UTC, made without building a time zone each time.
QDateTime utcDate(long long milliseconds) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::UTC);
#else
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
#endif
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// ISO dates start with a four-digit year and a hyphen; RFC 822 ones never do.
bool looksLikeIso(QStringView text) {
    return text.size() >= 5 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) &&
           isDigit(text[3]) && text[4] == u'-';
}

QDateTime readIso(QStringView text) {
    const QDateTime read = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!read.isValid())
        return {};
    // Without an offset the date is in no known zone: UTC is the usual reading.
    if (read.timeSpec() == Qt::LocalTime)
        return utcDate(QDateTime(read.date(), read.time(), QTimeZone::utc()).toMSecsSinceEpoch());
    return read.toUTC();
}

time_t curlDate(const QByteArray& text) {
    return curl_getdate(text.constData(), nullptr);
}

// The weekday says nothing the date does not, and feeds write it in their own
// language ("mer,", "Seg,"): it is dropped. Month names written out in full
// ("12 August 2012") or in another language ("24 Set 2018") become the three
// letters that RFC 822 knows. curl reads the rest.
QByteArray inCurlForm(QByteArray text) {
    const qsizetype comma = text.indexOf(',');
    if (comma > 0 && comma < 12) {
        bool letters = true;
        for (qsizetype i = 0; i < comma; ++i)
            letters = letters &&
                      ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'));
        if (letters)
            text.remove(0, comma + 1);
    }
    // A comment after the zone, "-0500 (EST)", repeats it.
    if (const qsizetype open = text.indexOf('('); open > 0 && text.endsWith(')'))
        text.truncate(open);
    static constexpr const char* kMonths[] = {"january", "february", "march",    "april",
                                              "june",    "july",     "august",   "september",
                                              "sept",    "october",  "november", "december"};
    // Feeds in Portuguese, Spanish, Italian and German write their own month
    // names; only those that no English one could be mistaken for.
    static constexpr std::pair<const char*, const char*> kOtherMonths[] = {
        {"ene", "Jan"}, {"gen", "Jan"}, {"fev", "Feb"}, {"abr", "Apr"}, {"mai", "May"},
        {"mag", "May"}, {"giu", "Jun"}, {"lug", "Jul"}, {"ago", "Aug"}, {"set", "Sep"},
        {"out", "Oct"}, {"ott", "Oct"}, {"okt", "Oct"}, {"dez", "Dec"}, {"dic", "Dec"}};
    QList<QByteArray> words = text.trimmed().split(' ');
    for (QByteArray& word : words) {
        for (const char* month : kMonths)
            if (word.size() > 3 && word.compare(month, Qt::CaseInsensitive) == 0)
                word.truncate(3);
        for (const auto& [other, english] : kOtherMonths)
            if (word.compare(other, Qt::CaseInsensitive) == 0)
                word = english;
    }
    return words.join(' ');
}

// curl reads the RFC 822 forms with their usual deviations and the zone names
// in use; what it does not take is an offset written with a colon ("+05:30")
// and a zone name it does not know, read here as no zone.
QDateTime readRfc822(QStringView text) {
    QByteArray latin1 = inCurlForm(text.toLatin1());
    const qsizetype n = latin1.size();
    if (n >= 6 && latin1[n - 3] == ':' && (latin1[n - 6] == '+' || latin1[n - 6] == '-'))
        latin1.remove(n - 3, 1);
    time_t seconds = curlDate(latin1);
    if (seconds == -1) {
        const qsizetype blank = latin1.lastIndexOf(' ');
        const QByteArray zone = latin1.mid(blank + 1);
        const bool zoneName =
            blank > 0 && !zone.isEmpty() && std::all_of(zone.begin(), zone.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            });
        if (!zoneName)
            return {};
        seconds = curlDate(latin1.left(blank));
        if (seconds == -1)
            return {};
    }
    // curl reads years of any length.
    if (seconds < kFirstMoment / 1000 || seconds >= kEndMoment / 1000)
        return {};
    return utcDate(static_cast<long long>(seconds) * 1000);
}

}  // namespace

QDateTime read(QByteArrayView utf8) {
    utf8 = utf8.trimmed();
    if (utf8.isEmpty() || utf8.size() > kMaxDateLength)
        return {};
    if (const std::optional<long long> usual = usualdateforms::utcMilliseconds(utf8))
        return *usual >= kFirstMoment && *usual < kEndMoment ? utcDate(*usual) : QDateTime();
    const QString text = QString::fromUtf8(utf8);
    const QDateTime date = looksLikeIso(text) ? readIso(text) : readRfc822(text);
    if (!date.isValid() || date.date().year() < kFirstYear || date.date().year() > kLastYear)
        return {};
    return date;
}

}  // namespace itemdate
