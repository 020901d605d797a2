#include "update/LocalAddress.h"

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
    // The loop never returns a loopback address, so this result is unambiguous.
    return QString::fromLatin1(kNoNetwork);
}

QString LocalIP() {
    return pick(machineAddresses());
}

}  // namespace localaddress
