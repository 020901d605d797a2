#pragma once

#include <curl/curl.h>
#include <QString>
#include <chrono>

// How every request of a download is made: agent name, timeouts, the schemes
// that redirects may lead to, the certificate check.
namespace download {

// No server can hold the start-up for longer than these.
inline constexpr std::chrono::milliseconds kConnectTimeout{15000};
inline constexpr std::chrono::seconds kStallTimeout{30};
inline constexpr long kMaxRedirects = 10;
inline constexpr const char* kAgentName = "Downloader Demo";

// Sets the options that every request shares on a fresh handle. Proxies come
// from the usual environment variables (http_proxy, https_proxy, ftp_proxy,
// all_proxy, no_proxy), as curl reads them.
void applyRequestOptions(CURL* handle);

// Tests only: trust this certificate authority instead of the system's
// (empty: the system's again). Certificates are always verified.
void setCertificateAuthorityFileForTests(const QString& path);

// Tests only: shorter timeouts, so that a silent server costs a second, not
// half a minute. The stall timeout counts whole seconds.
void setTimeoutsForTests(std::chrono::milliseconds connect, std::chrono::seconds stall);

}  // namespace download
