/*
 * Fetches the length and the wait that an HTTP answer announces, from header lines as curl hands
 * them over, and breaks the transfer off once body bytes arrive.
 */
#include "net/SizeProbe.h"

#include <QByteArrayView>

#include "net/DownloadRules.h"
#include "net/RetryAfter.h"

void SizeProbe::attach(CURL* handle) {
    m_announced = -1;
    m_retryAfter.clear();
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &SizeProbe::readHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &SizeProbe::stopAtBody);
}

void SizeProbe::detach(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
}

size_t SizeProbe::readHeader(char* data, size_t size, size_t count, void* self) {
    const size_t bytes = size * count;
    auto* probe = static_cast<SizeProbe*>(self);
    const QByteArrayView line(data, qsizetype(bytes));
    // A status line opens each answer, so what an earlier one announced is dropped here and the
    // values of the last answer remain.
    if (line.startsWith("HTTP/")) {
        probe->m_announced = -1;  // a new response, after a redirect
        probe->m_retryAfter.clear();
    } else if (const std::optional<QByteArrayView> wait = retryafter::headerValue(line)) {
        probe->m_retryAfter = wait->toByteArray();
    } else if (const std::optional<qint64> length = download::contentLengthHeader(line))
        probe->m_announced = *length;
    return bytes;
}

size_t SizeProbe::stopAtBody(char*, size_t, size_t, void*) {
    // Curl takes a count other than the one it passed as a write error, so a probe stopped here
    // ends with an error result although its headers arrived.
    return 0;  // the probe wants the headers only; this ends its transfer
}
