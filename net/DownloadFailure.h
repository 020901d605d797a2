#pragma once

#include <QString>
#include <chrono>
#include <optional>

// Why a download failed: in a few words for the user ("offline", "not found",
// "disk full"...), and in curl's, the server's or the system's own words.
// Apart from the download options, so that the strip, which only hears of
// downloads, never sees libcurl's header.
struct DownloadFailure {
    QString reason;
    QString detail;
    // The HTTP status of an answer that failed it, 0 when none.
    long status = 0;
    // How long the server asked us to keep away (its Retry-After), when it did.
    std::optional<std::chrono::seconds> retryAfter = std::nullopt;
};
