#pragma once

#include <curl/curl.h>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "net/DownloadFailure.h"
#include "net/DownloadRules.h"

// How every request of a download is made: agent name, timeouts, the schemes
// that redirects may lead to, the certificate check. The defaults are the
// program's own; tests pass shorter timeouts or their own authority.
struct DownloadOptions {
    // No server can hold the start-up for longer than these. The stall
    // timeout counts whole seconds.
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::seconds stallTimeout{30};
    // A transfer that averages fewer bytes a second than this over the stall
    // timeout counts as stalled too: a server that trickles.
    long slowestBytesPerSecond = 1;
    // The longest a whole request may take; zero for no limit.
    std::chrono::seconds totalTimeout{0};
    // Empty: the system's certificate authorities. Certificates are always verified.
    QString certificateAuthorityFile;
    // The largest resource taken; a longer body ends the transfer and fails it.
    qint64 largestResource = download::kLargestResource;
    // Keep the validators of each answer beside the file and send them back
    // the next time, so that an unchanged resource comes back as a short
    // "not modified", which leaves the file as it is, its time set to now.
    bool conditional = false;
    // Judges a complete body, in `newFile`, before it replaces `target`:
    // the reason it must not, or empty when it may. None: every complete
    // body replaces the target.
    std::function<QString(const QString& newFile, const QString& target)> judgeBody;
    // Where a complete body and its validators go instead of the target and
    // the file beside it, for another process to move into place: one that
    // may read the target, and its validators, but not write beside them.
    // The validators go there even when there are none, as an empty file.
    // A "not modified" answer leaves both the target and these as they are.
    struct Staging {
        QString body;
        QString validators;
    };
    std::optional<Staging> staging;
};

namespace download {

inline constexpr long kMaxRedirects = 10;
inline constexpr const char* kAgentName = "Downloader Demo";

// Sets the options that every request shares on a fresh handle. Proxies come
// from the usual environment variables (http_proxy, https_proxy, ftp_proxy,
// all_proxy, no_proxy), as curl reads them.
void applyRequestOptions(CURL* handle, const DownloadOptions& options);

}  // namespace download
