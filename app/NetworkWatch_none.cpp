#include "app/NetworkWatch.h"

// No news of the network's return on this system: the schedule alone refreshes the feed.
namespace networkwatch {

void onReconnect(QObject*, std::function<void()>) {}

}  // namespace networkwatch
