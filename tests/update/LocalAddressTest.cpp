// The machine's own address, which tells the update check whether it can
// reach any other machine.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"
#include "update/LocalAddress.h"

namespace {

using localaddress::InterfaceAddress;

// Puts the first number in the highest byte: ip(127, 0, 0, 1) is 0x7F000001. Each part is made
// unsigned before the shift, because 192 << 24 does not fit in an int.
constexpr std::uint32_t ip(int a, int b, int c, int d) {
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 |
           std::uint32_t(d);
}

struct AddressCase {
    const char* name;
    // In the order the system would list them; the flag says whether the interface is up.
    std::vector<InterfaceAddress> addresses;
    const char* expected;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.name;
}

class LocalAddressChoice : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LocalAddressChoice, IsTheFirstNetworkAddress) {
    EXPECT_EQ(localaddress::pick(GetParam().addresses), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAddressChoice,
    ::testing::Values(
        AddressCase{"nothing", {}, "127.0.0.1"},
        AddressCase{"loopback_only", {{ip(127, 0, 0, 1), true}}, "127.0.0.1"},
        AddressCase{"other_loopback", {{ip(127, 0, 1, 1), true}}, "127.0.0.1"},
        AddressCase{"lan", {{ip(127, 0, 0, 1), true}, {ip(192, 168, 1, 20), true}}, "192.168.1.20"},
        AddressCase{
            "first_of_two", {{ip(10, 0, 0, 5), true}, {ip(192, 168, 1, 20), true}}, "10.0.0.5"},
        AddressCase{"interface_down", {{ip(10, 0, 0, 5), false}}, "127.0.0.1"},
        AddressCase{
            "down_then_up", {{ip(10, 0, 0, 5), false}, {ip(172, 16, 0, 9), true}}, "172.16.0.9"},
        AddressCase{"unspecified", {{0, true}}, "127.0.0.1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
