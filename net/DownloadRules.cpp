/*
 * Decides from plain values what kind of transfer a URL asks for, whether a body is complete and
 * why a download failed, without touching the network or files. isComplete() and failureReason()
 * read the same TransferEnd and measure the body alike through bodyAsSent(), so a changed limit or
 * status range has to be changed in both.
 */
#include "net/DownloadRules.h"

#include <curl/curl.h>

#include <limits>

#include "platform/WebAddress.h"

namespace download {
namespace {

qint64 bodyAsSent(const TransferEnd& end) {
    // When 300 encoded bytes decode to 1000 and 300 were announced, 300 is compared with 300. An
    // unknown wire count falls back to the decoded one.
    return end.onTheWire >= 0 ? end.onTheWire : end.received;
}

}  // namespace

Scheme schemeOf(const QString& url) {
    if (!webaddress::startsAsTransferAddress(url))
        return Scheme::None;
    // Whatever is not ftp becomes Http, so this relies on startsAsTransferAddress() admitting
    // nothing beyond http, https and ftp.
    return webaddress::schemeOf(url).scheme == webaddress::Scheme::Ftp ? Scheme::Ftp : Scheme::Http;
}

std::optional<qint64> contentLengthHeader(QByteArrayView line) {
    static constexpr QByteArrayView name("content-length");
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (value.isEmpty())
        return -1;
    qint64 length = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '9')
            return -1;
        // Stops before the next step could overflow: the limit is 922337203685477579, and ten
        // times that plus 9 still fits a qint64.
        if (length > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        length = length * 10 + (digit - '0');
    }
    return length;
}

qint32 probeResult(qint64 announced) {
    return announced >= 0 && announced <= kLargestResource ? qint32(announced) : 0;
}

bool isComplete(const TransferEnd& end) {
    if (!end.transportOk || end.scheme == Scheme::None || end.received > end.largestResource)
        return false;
    if (end.scheme == Scheme::Http && (end.status < 200 || end.status > 299))
        return false;
    // With no length announced this compares with -1 and holds for any body, even an empty one.
    return bodyAsSent(end) >= end.announced;
}

QString failureReason(int curlResult, const TransferEnd& end) {
    switch (CURLcode(curlResult)) {
        case CURLE_OK:
        case CURLE_WRITE_ERROR:  // the body was refused; what follows tells why
            break;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("offline");
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("timed out");
        case CURLE_TOO_MANY_REDIRECTS:
            return QStringLiteral("too many redirects");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
            return QStringLiteral("certificate refused");
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return QStringLiteral("not found");
        default:
            return QStringLiteral("network error");
    }
    if (end.received > end.largestResource || end.announced > end.largestResource)
        return QStringLiteral("too large");
    if (end.scheme == Scheme::Http && (end.status < 200 || end.status > 299)) {
        if (end.status == 404 || end.status == 410)
            return QStringLiteral("not found");
        return QStringLiteral("HTTP %1").arg(end.status);
    }
    if (bodyAsSent(end) < end.announced)
        return QStringLiteral("incomplete");
    // Reached when the numbers explain nothing, which leaves the saving as the cause. A complete
    // transfer would end up here too, so ask only about failed ones.
    return QStringLiteral("not saved");
}

}  // namespace download
