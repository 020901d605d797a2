#pragma once

#include <chrono>

#include "net/DownloadOptions.h"

// How a feed is downloaded, by the strip and by --headlines alike.
namespace feedtransfer {

// A server that sends nothing for this long, or trickles under
// kSlowestBytesPerSecond over it, ends the download.
inline constexpr std::chrono::seconds kStallLimit{30};
inline constexpr long kSlowestBytesPerSecond = 10;
inline constexpr std::chrono::minutes kLongestDownload{10};

// A feed larger than the reader takes is not downloaded either: the transfer
// stops there. The strip does not wait for a feed, but a server that
// trickles must not hold the sources for good.
DownloadOptions options();

}  // namespace feedtransfer
