#include "app/NetworkWatch.h"

#include "app/NetworkWatchSocket.h"

namespace networkwatch {

namespace {

// An interface that comes up brings its addresses, routes and name servers
// within a moment; the download waits for them.
constexpr std::chrono::seconds kSettle{2};

}  // namespace

void onReconnect(QObject* context, std::function<void()> reconnected) {
    std::unique_ptr<NetlinkWatch> watch = NetlinkWatch::open(std::move(reconnected), kSettle);
    if (watch)
        watch.release()->setParent(context);
}

}  // namespace networkwatch
