/*
 * Fills a fresh DownloadOptions with the feed reader's size limit and the header's speed, stall
 * and total-time limits.
 */
#include "app/FeedTransfer.h"

#include "feed/FeedFile.h"

namespace feedtransfer {

DownloadOptions options() {
    DownloadOptions options;
    options.largestResource = feedfile::kMaxFeedSize;
    options.slowestBytesPerSecond = kSlowestBytesPerSecond;
    options.stallTimeout = kStallLimit;
    options.totalTimeout = kLongestDownload;
    return options;
}

}  // namespace feedtransfer
