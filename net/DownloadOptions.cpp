#include "net/DownloadOptions.h"

#include <QFile>

namespace download {
namespace {

constexpr const char* kSchemes = "http,https,ftp";

}  // namespace

void applyRequestOptions(CURL* handle, const DownloadOptions& options) {
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kAgentName);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kSchemes);
    // A redirect must not lead to a local file or another protocol.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.largestResource));
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBlockSize);
    // Every encoding curl can decode is asked for, and whatever comes is
    // decoded, also when it was not asked for; the limits count decoded bytes.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, options.slowestBytesPerSecond);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(options.stallTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(options.stallTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(options.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.certificateAuthorityFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO,
                         QFile::encodeName(options.certificateAuthorityFile).constData());
}

}  // namespace download
