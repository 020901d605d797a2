#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

// What the network watch knows of the machine's interfaces, kept from the
// kernel's route messages (rtnetlink): which are up and running, and which
// addresses reach beyond their link. From that it tells when the network came
// back: an interface other than the loopback gained such an address while
// running, or began running with one.
namespace networkwatch {

class InterfaceState {
public:
    // Takes one datagram of route messages (links and addresses, new and
    // gone) and tells whether the network came back in it. Damaged or cut
    // messages end the datagram's reading; whatever came before them counts.
    bool take(const std::byte* data, std::size_t size);

    // Forgets everything, before the state is read anew from the kernel.
    void clear() { m_interfaces.clear(); }

private:
    struct Interface {
        bool running = false;
        bool loopback = false;
        bool linkSeen = false;
        // Family, prefix length and bytes of each address beyond the link.
        std::set<std::string> addresses;
    };

    bool takeLink(int type, const std::byte* body, std::size_t size);
    bool takeAddress(int type, const std::byte* body, std::size_t size);

    std::map<int, Interface> m_interfaces;
};

}  // namespace networkwatch
