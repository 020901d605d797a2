#include "app/NetworkWatchSocket.h"

#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace networkwatch {

namespace {

// Large enough for a datagram of a dump: the kernel fills up to a page or
// 32 KiB of messages at a time.
constexpr std::size_t kDatagramSize = 65536;

using Datagram = std::unique_ptr<std::byte[]>;

// Made for each reading rather than kept: news is rare, and the strip runs all day.
Datagram newDatagram() {
    return std::make_unique_for_overwrite<std::byte[]>(kDatagramSize);
}

int openSocket(unsigned groups, int flags) {
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | flags, NETLINK_ROUTE);
    if (socket < 0)
        return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Only the kernel speaks on these groups; anything else is not news.
bool fromKernel(const sockaddr_nl& sender) {
    return sender.nl_family == AF_NETLINK && sender.nl_pid == 0;
}

// One dump request of `type` (all links, or all addresses) and its answer,
// given to `state` datagram by datagram. Reads block: the kernel answers from
// memory at once, and a receive timeout keeps a kernel that does not from
// holding up the start.
template <typename Request>
bool dump(int socket, std::uint16_t type, InterfaceState& state, const Datagram& buffer) {
    struct {
        nlmsghdr header;
        Request body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = type;
    if (::send(socket, &request, sizeof request, 0) != ssize_t(sizeof request))
        return false;
    for (;;) {
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = ::recvfrom(socket, buffer.get(), kDatagramSize, 0,
                                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!fromKernel(sender))
            continue;
        state.take(buffer.get(), std::size_t(size));
        // The answer ends with a message of its own (or an error).
        for (std::size_t at = 0; at + sizeof(nlmsghdr) <= std::size_t(size);) {
            nlmsghdr header{};
            std::memcpy(&header, buffer.get() + at, sizeof header);
            if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR)
                return true;
            if (header.nlmsg_len < sizeof(nlmsghdr))
                return false;
            at += NLMSG_ALIGN(header.nlmsg_len);
        }
    }
}

}  // namespace

// On a socket of its own, so that the answer never mixes with the news.
void readInterfaces(InterfaceState& state) {
    state.clear();
    const int socket = openSocket(0, 0);
    if (socket < 0)
        return;
    timeval timeout{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const Datagram buffer = newDatagram();
    if (dump<ifinfomsg>(socket, RTM_GETLINK, state, buffer))
        dump<ifaddrmsg>(socket, RTM_GETADDR, state, buffer);
    ::close(socket);
}

std::unique_ptr<NetlinkWatch> NetlinkWatch::open(std::function<void()> reconnected,
                                                 std::chrono::milliseconds settle) {
    const int socket =
        openSocket(RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR, SOCK_NONBLOCK);
    if (socket < 0)
        return nullptr;
    std::unique_ptr<NetlinkWatch> watch(new NetlinkWatch(socket, std::move(reconnected), settle));
    // Read after the watching socket was bound: a change made meanwhile is
    // both in the answer and in the news, and taking it twice changes nothing.
    readInterfaces(watch->m_state);
    return watch;
}

NetlinkWatch::NetlinkWatch(int socket, std::function<void()> reconnected,
                           std::chrono::milliseconds settle)
    : m_socket(socket),
      m_reconnected(std::move(reconnected)),
      m_notifier(new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, [this] { m_reconnected(); });
    connect(m_notifier, &QSocketNotifier::activated, this, &NetlinkWatch::readMessages);
}

NetlinkWatch::~NetlinkWatch() {
    delete m_notifier;
    ::close(m_socket);
}

void NetlinkWatch::readMessages() {
    const Datagram buffer = newDatagram();
    bool cameBack = false;
    for (;;) {
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = ::recvfrom(m_socket, buffer.get(), kDatagramSize, MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size >= 0) {
            if (fromKernel(sender))
                cameBack = m_state.take(buffer.get(), std::size_t(size)) || cameBack;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == ENOBUFS) {
            // More news came than the socket holds: what was lost may have
            // been the return of the network. Start again from what is there.
            readInterfaces(m_state);
            cameBack = true;
            continue;
        }
        break;
    }
    // The first news of a return sets the time; the rest of its burst joins it.
    if (cameBack && !m_settle.isActive())
        m_settle.start();
}

}  // namespace networkwatch
