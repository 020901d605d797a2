#include "app/NetworkWatch.h"

// This Qt has no network information: the schedule alone refreshes the feed.
namespace networkwatch {

void onReconnect(QObject*, std::function<void()>) {}

}  // namespace networkwatch
