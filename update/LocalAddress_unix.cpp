/*
 * Collects the IPv4 addresses of all interfaces, including those that are down; pick filters them
 * later.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "update/LocalAddress.h"

namespace localaddress {

std::vector<InterfaceAddress> machineAddresses() {
    std::vector<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    // On failure the list is empty, which pick turns into kNoNetwork.
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        addresses.push_back({ntohl(ipv4->sin_addr.s_addr), (entry->ifa_flags & IFF_UP) != 0});
    }
    ::freeifaddrs(list);
    return addresses;
}

}  // namespace localaddress
