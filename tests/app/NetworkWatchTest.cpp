// The network watch against the kernel's own news. The test program runs in
// a network namespace of its own (see tests/CMakeLists.txt), where it makes
// links and addresses with `ip` as a network manager would.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "app/NetworkWatchSocket.h"
#include "app/NetworkWatchState.h"

namespace {

void ip(const QStringList& arguments) {
    QProcess command;
    command.start(QStringLiteral("ip"), arguments);
    ASSERT_TRUE(command.waitForFinished(10000));
    ASSERT_EQ(command.exitCode(), 0) << "ip " << arguments.join(' ').toStdString() << ": "
                                     << command.readAllStandardError().toStdString();
}

void ipLines(const QStringList& lines) {
    for (const QString& line : lines)
        ip(line.split(' '));
}

// The link's operational state, as `ip` names it ("UP", "LOWERLAYERDOWN").
QByteArray operstate(const QString& link) {
    QProcess command;
    command.start(QStringLiteral("ip"), {"-o", "link", "show", link});
    if (!command.waitForFinished(10000))
        return {};
    const QList<QByteArray> words = command.readAllStandardOutput().split(' ');
    const qsizetype state = words.indexOf("state");
    return state >= 0 && state + 1 < words.size() ? words[state + 1] : QByteArray();
}

// The names of the links there are.
QList<QByteArray> links() {
    QProcess command;
    command.start(QStringLiteral("ip"), {"-o", "link", "show"});
    command.waitForFinished(10000);
    QList<QByteArray> names;
    for (const QByteArray& line : command.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() > 1)
            names.append(fields[1].trimmed());
    }
    return names;
}

// The kernel's news of links and addresses, as the watch hears it, kept for
// a state of the watch's own.
class RouteNews {
public:
    RouteNews() {
        m_socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        bound = m_socket >= 0 &&
                ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        networkwatch::readInterfaces(state);
    }
    ~RouteNews() { ::close(m_socket); }

    // Whether the news that came since the last call tells of the network's
    // return. Every datagram is also read cut short at each length, as a
    // damaged one would be.
    bool cameBack() {
        bool cameBack = false;
        std::vector<std::byte> datagram(65536);
        for (;;) {
            const ssize_t size = ::recv(m_socket, datagram.data(), datagram.size(), MSG_DONTWAIT);
            if (size < 0)
                return cameBack;
            for (ssize_t cut = 0; cut < size; ++cut)
                networkwatch::InterfaceState().take(datagram.data(), std::size_t(cut));
            cameBack = state.take(datagram.data(), std::size_t(size)) || cameBack;
        }
    }

    bool bound = false;
    networkwatch::InterfaceState state;

private:
    int m_socket = -1;
};

class NetworkWatch : public ::testing::Test {
protected:
    void SetUp() override {
        // Links are made and removed here: never in the machine's own namespace.
        ASSERT_EQ(links(), QList<QByteArray>{"lo"})
            << "run through unshare --user --map-root-user --net, as ctest does";
        m_inOwnNamespace = true;
        ipLines({"link add v0 type veth peer name v1", "link set v0 up", "link set v1 up"});
        ASSERT_TRUE(QTest::qWaitFor([] { return operstate("v0") == "UP"; }, 10000));
    }
    void TearDown() override {
        if (!m_inOwnNamespace)
            return;
        QProcess::execute(QStringLiteral("ip"), {"link", "del", "v0"});
        QProcess::execute(QStringLiteral("ip"), {"link", "del", "v2"});
    }

    bool m_inOwnNamespace = false;
};

struct Step {
    const char* what;
    QStringList commands;
    bool cameBack;
    // A link whose operational state the kernel changes a moment after the
    // command, and the state to wait for.
    QString link = {};
    QByteArray linkState = {};
};

TEST_F(NetworkWatch, TellsTheReturnFromTheKernelsNews) {
    RouteNews news;
    ASSERT_TRUE(news.bound);
    const std::vector<Step> steps = {
        {"an address on a running link", {"addr add 10.1.0.1/24 dev v0"}, true},
        {"its lifetime renewed",
         {"addr change 10.1.0.1/24 dev v0 valid_lft 600 preferred_lft 600"},
         false},
        {"a link-local address", {"addr add fe80::99/64 dev v0 nodad"}, false},
        {"an address on the loopback", {"link set lo up", "addr add 10.9.0.1/32 dev lo"}, false},
        {"the cable pulled", {"link set v1 down"}, false, "v0", "LOWERLAYERDOWN"},
        {"the cable back, the address kept", {"link set v1 up"}, true, "v0", "UP"},
        {"an address gone", {"addr del 10.1.0.1/24 dev v0"}, false},
        {"the same address again", {"addr add 10.1.0.1/24 dev v0"}, true},
        {"an address on a link that is down",
         {"link add v2 type veth peer name v3", "addr add 10.3.0.1/24 dev v2"},
         false},
        {"that link up", {"link set v2 up", "link set v3 up"}, true, "v2", "UP"},
        {"an IPv6 address", {"addr add 2001:db8::1/64 dev v0 nodad"}, true},
        {"an IPv6 address still checked for duplicates", {"addr add 2001:db8::2/64 dev v0"}, false},
        {"that address checked", {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ipLines(step.commands);
        if (!step.link.isEmpty()) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return operstate(step.link) == step.linkState; }, 10000));
        }
        // The kernel tells of addresses before `ip` returns; of a link's
        // state a moment later, and of an IPv6 address once it was checked.
        if (step.cameBack) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return news.cameBack(); }, 10000));
        } else {
            EXPECT_FALSE(news.cameBack());
        }
    }
}

TEST_F(NetworkWatch, CallsOnceForABurst) {
    int calls = 0;
    std::unique_ptr<networkwatch::NetlinkWatch> watch =
        networkwatch::NetlinkWatch::open([&] { ++calls; }, std::chrono::milliseconds(100));
    ASSERT_NE(watch, nullptr);
    ipLines({"addr add 10.1.0.1/24 dev v0", "addr add 10.1.0.2/24 dev v0",
             "addr add 2001:db8::1/64 dev v0 nodad"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    QTest::qWait(500);  // what must not happen: a second call for the same burst within 0.5 s
    EXPECT_EQ(calls, 1);

    // A watch that is gone calls no more.
    watch.reset();
    ip({"addr", "add", "10.1.0.3/24", "dev", "v0"});
    QTest::qWait(500);  // what must not happen: a call within 0.5 s from a watch that is gone
    EXPECT_EQ(calls, 1);
}

}  // namespace
