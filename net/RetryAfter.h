#pragma once

#include <QByteArrayView>
#include <chrono>
#include <optional>

// A server's Retry-After: how long it asks us to keep away.
namespace retryafter {

// The longest wait taken from a server: a day, whatever it asks for.
inline constexpr std::chrono::seconds kLongest = std::chrono::hours(24);

// The wait that the header value asks for, as seen at `nowSeconds` (since
// the epoch): a number of seconds, or an HTTP date (in any of the three forms
// HTTP allows), held to between none and kLongest. Nothing when the value is
// neither.
std::optional<std::chrono::seconds> delayOf(QByteArrayView value, long long nowSeconds);

// The value of a "Retry-After" response header line; nothing for another line.
std::optional<QByteArrayView> headerValue(QByteArrayView line);

}  // namespace retryafter
