#include "net/RetryAfter.h"

#include <curl/curl.h>

#include <QByteArray>
#include <algorithm>

namespace retryafter {

std::optional<std::chrono::seconds> delayOf(QByteArrayView value, long long nowSeconds) {
    value = value.trimmed();
    if (value.isEmpty() || value.size() > 64)
        return std::nullopt;
    const bool digitsOnly =
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digitsOnly) {
        // Any number of digits: a wait longer than a day is a day.
        long long seconds = 0;
        for (const char digit : value) {
            seconds = seconds * 10 + (digit - '0');
            if (seconds >= kLongest.count())
                return kLongest;
        }
        return std::chrono::seconds(seconds);
    }
    // curl reads the three date forms of HTTP; the text must end in a zero.
    const QByteArray text = value.toByteArray();
    const time_t date = curl_getdate(text.constData(), nullptr);
    if (date == -1)
        return std::nullopt;
    const long long wait =
        std::clamp<long long>(static_cast<long long>(date) - nowSeconds, 0, kLongest.count());
    return std::chrono::seconds(wait);
}

std::optional<QByteArrayView> headerValue(QByteArrayView line) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.first(colon).trimmed().compare(QByteArrayView("retry-after"),
                                                         Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return line.sliced(colon + 1).trimmed();
}

}  // namespace retryafter
