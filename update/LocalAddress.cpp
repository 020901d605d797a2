#include "update/LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace localaddress {
namespace {

bool isLoopback(std::uint32_t ipv4) {
    return (ipv4 >> 24) == 127;
}

QString dotted(std::uint32_t ipv4) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ipv4 >> 24)
        .arg((ipv4 >> 16) & 0xff)
        .arg((ipv4 >> 8) & 0xff)
        .arg(ipv4 & 0xff);
}

}  // namespace

QString pick(const std::vector<InterfaceAddress>& addresses) {
    for (const InterfaceAddress& address : addresses) {
        if (address.up && address.ipv4 != 0 && !isLoopback(address.ipv4))
            return dotted(address.ipv4);
    }
    return QString::fromLatin1(kNoNetwork);
}

std::vector<InterfaceAddress> machineAddresses() {
    std::vector<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        addresses.push_back({ntohl(ipv4->sin_addr.s_addr), (entry->ifa_flags & IFF_UP) != 0});
    }
    ::freeifaddrs(list);
    return addresses;
}

QString LocalIP() {
    return pick(machineAddresses());
}

}  // namespace localaddress
