#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "app/NetworkWatchState.h"

class QSocketNotifier;

namespace networkwatch {

// Reads the links and addresses there are now into `state`, anew.
void readInterfaces(InterfaceState& state);

// The kernel's news of links and addresses (a route netlink socket), read on
// the event loop. Calls `reconnected` once the network came back and the burst
// of messages around it has been quiet for `settle`: an interface coming up
// brings its link, its addresses and its routes one after another.
class NetlinkWatch : public QObject {
public:
    // Whether the socket could be opened; a watch that could not never calls.
    static std::unique_ptr<NetlinkWatch> open(std::function<void()> reconnected,
                                              std::chrono::milliseconds settle);
    ~NetlinkWatch() override;

private:
    NetlinkWatch(int socket, std::function<void()> reconnected, std::chrono::milliseconds settle);
    void readMessages();

    int m_socket;
    std::function<void()> m_reconnected;
    InterfaceState m_state;
    QSocketNotifier* m_notifier;
    QTimer m_settle;
};

}  // namespace networkwatch
