/*
 * Puts the settings shared by all requests on a curl handle. The two timeouts and the certificate
 * authority file are kept in variables of this file, which start at the defaults and which the
 * setters for tests overwrite. applyRequestOptions reads them when it is called, so a setter
 * changes only the handles prepared after it.
 */
#include "feed/DownloadOptions.h"

#include <QByteArray>
#include <QFile>

#include "feed/DownloadRules.h"

namespace download {

namespace {

std::chrono::milliseconds g_connectTimeout = kConnectTimeout;
std::chrono::seconds g_stallTimeout = kStallTimeout;
QByteArray g_certificateAuthorityFile;

constexpr const char* kSchemes = "http,https,ftp";

}  // namespace

void applyRequestOptions(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kAgentName);
    // Keeps curl from using signals for its timeouts: signal handlers belong to the whole process,
    // not to one transfer.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kSchemes);
    // A redirect must not lead to a local file or another protocol.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    // curl_easy_setopt is variadic and converts nothing, so a number must already have the type
    // that curl reads: curl_off_t here, long for the timeouts.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kLargestResource));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(g_connectTimeout.count()));
    // Less than a byte a second over the stall time counts as a stalled server.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(g_stallTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(g_stallTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes curl check that the certificate names the requested host; VERIFYPEER alone checks
    // only who signed it.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!g_certificateAuthorityFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, g_certificateAuthorityFile.constData());
}

void setCertificateAuthorityFileForTests(const QString& path) {
    g_certificateAuthorityFile = QFile::encodeName(path);
}

void setTimeoutsForTests(std::chrono::milliseconds connect, std::chrono::seconds stall) {
    g_connectTimeout = connect;
    g_stallTimeout = stall;
}

}  // namespace download
