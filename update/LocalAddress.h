#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// The machine's own network address, as the update check asks for it: the
// first IPv4 address of an interface that is up and that is not a loopback
// address (127.0.0.0/8), or "127.0.0.1" when the machine has none, that is
// when it cannot reach any other machine.
namespace localaddress {

inline constexpr const char* kNoNetwork = "127.0.0.1";

struct InterfaceAddress {
    std::uint32_t ipv4 = 0;  // in host byte order
    bool up = false;
};

// The choice among the machine's addresses, in the order the system lists them.
QString pick(const std::vector<InterfaceAddress>& addresses);

// The addresses of this machine now.
std::vector<InterfaceAddress> machineAddresses();

// pick(machineAddresses()).
QString LocalIP();

}  // namespace localaddress
