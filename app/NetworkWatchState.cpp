#include "app/NetworkWatchState.h"

#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <cstdint>
#include <cstring>

namespace networkwatch {

namespace {

// The kernel aligns every message and attribute to four bytes. The bytes are
// copied out rather than cast, so that a datagram read into any buffer, or a
// damaged one, reads safely.
constexpr std::size_t aligned(std::size_t size) {
    return (size + 3) & ~std::size_t(3);
}

template <typename Header>
bool readHeader(const std::byte* data, std::size_t size, Header& header) {
    if (size < sizeof(Header))
        return false;
    std::memcpy(&header, data, sizeof(Header));
    return true;
}

struct Attributes {
    std::string local;    // IFA_LOCAL: this machine's end of a point-to-point link
    std::string address;  // IFA_ADDRESS
    std::uint32_t flags = 0;
    bool hasFlags = false;
};

Attributes readAttributes(const std::byte* data, std::size_t size) {
    Attributes found;
    while (size >= sizeof(rtattr)) {
        rtattr attribute{};
        readHeader(data, size, attribute);
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > size)
            break;
        const std::byte* payload = data + aligned(sizeof(rtattr));
        const std::size_t payloadSize = attribute.rta_len - aligned(sizeof(rtattr));
        const auto text = [&] {
            return std::string(reinterpret_cast<const char*>(payload), payloadSize);
        };
        if (attribute.rta_type == IFA_LOCAL)
            found.local = text();
        else if (attribute.rta_type == IFA_ADDRESS)
            found.address = text();
        else if (attribute.rta_type == IFA_FLAGS && payloadSize >= sizeof(std::uint32_t)) {
            std::memcpy(&found.flags, payload, sizeof(std::uint32_t));
            found.hasFlags = true;
        }
        const std::size_t step = aligned(attribute.rta_len);
        if (step >= size)
            break;
        data += step;
        size -= step;
    }
    return found;
}

}  // namespace

bool InterfaceState::take(const std::byte* data, std::size_t size) {
    bool cameBack = false;
    while (size >= sizeof(nlmsghdr)) {
        nlmsghdr header{};
        readHeader(data, size, header);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > size)
            break;
        const std::byte* body = data + aligned(sizeof(nlmsghdr));
        const std::size_t bodySize = header.nlmsg_len - aligned(sizeof(nlmsghdr));
        switch (header.nlmsg_type) {
            case RTM_NEWLINK:
            case RTM_DELLINK:
                cameBack = takeLink(header.nlmsg_type, body, bodySize) || cameBack;
                break;
            case RTM_NEWADDR:
            case RTM_DELADDR:
                cameBack = takeAddress(header.nlmsg_type, body, bodySize) || cameBack;
                break;
            default:
                break;
        }
        const std::size_t step = aligned(header.nlmsg_len);
        if (step >= size)
            break;
        data += step;
        size -= step;
    }
    return cameBack;
}

bool InterfaceState::takeLink(int type, const std::byte* body, std::size_t size) {
    ifinfomsg link{};
    if (!readHeader(body, size, link))
        return false;
    if (type == RTM_DELLINK) {
        m_interfaces.erase(link.ifi_index);
        return false;
    }
    Interface& interface = m_interfaces[link.ifi_index];
    const bool wasRunning = interface.running;
    // Up is the user's wish; running means the link is there too (a cable,
    // an access point).
    interface.running = (link.ifi_flags & IFF_UP) && (link.ifi_flags & IFF_RUNNING);
    interface.loopback = link.ifi_flags & IFF_LOOPBACK;
    interface.linkSeen = true;
    return interface.running && !wasRunning && !interface.loopback && !interface.addresses.empty();
}

bool InterfaceState::takeAddress(int type, const std::byte* body, std::size_t size) {
    ifaddrmsg header{};
    if (!readHeader(body, size, header))
        return false;
    // Link-local and host addresses (fe80::, 169.254/16 where so marked,
    // 127.0.0.1) reach nothing beyond the machine or its link.
    if (header.ifa_scope != RT_SCOPE_UNIVERSE && header.ifa_scope != RT_SCOPE_SITE)
        return false;
    const std::size_t headerSize = aligned(sizeof(ifaddrmsg));
    if (size < headerSize)
        return false;
    const Attributes attributes = readAttributes(body + headerSize, size - headerSize);
    const std::string& bytes = attributes.local.empty() ? attributes.address : attributes.local;
    if (bytes.empty())
        return false;
    const std::string key = std::string(1, char(header.ifa_family)) +
                            std::string(1, char(header.ifa_prefixlen)) + bytes;
    Interface& interface = m_interfaces[int(header.ifa_index)];
    // An IPv6 address still being checked for duplicates on its link is not
    // used yet; it counts once the check is over, as a new message says.
    const std::uint32_t flags = attributes.hasFlags ? attributes.flags : header.ifa_flags;
    const bool usable = !(flags & (IFA_F_TENTATIVE | IFA_F_DADFAILED));
    if (type == RTM_DELADDR || !usable) {
        interface.addresses.erase(key);
        return false;
    }
    // A known address is announced again whenever its lifetime is renewed.
    const bool gained = interface.addresses.insert(key).second;
    return gained && !interface.loopback && (interface.running || !interface.linkSeen);
}

}  // namespace networkwatch
