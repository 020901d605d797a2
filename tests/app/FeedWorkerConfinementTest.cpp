// The feed worker as the strip starts it reads only its places and cannot
// reach the desktop.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <linux/landlock.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cstring>

#include "app/FeedWorkerMessages.h"
#include "app/NewsFeed.h"
#include "app/StagedCopies.h"
#include "app/WorkerProcess.h"
#include "settings/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

bool kernelHasLandlock() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) > 0;
}

// A unix socket listening at `name` (abstract when it starts with a zero byte).
class Listener {
public:
    explicit Listener(const QByteArray& name) {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        m_listening =
            ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address),
                   socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()))) == 0 &&
            ::listen(m_socket, 4) == 0;
    }
    ~Listener() { ::close(m_socket); }
    bool isListening() const { return m_listening; }

private:
    int m_socket = -1;
    bool m_listening = false;
};

// A copy that is a link to a file elsewhere is not read through: the link is
// no place of the worker's.
TEST(FeedWorkerConfinement, ACopyThatLinksElsewhereIsNotRead) {
    if (!kernelHasLandlock())
        GTEST_SKIP() << "the kernel offers no Landlock";
    TempFolder elsewhere;
    elsewhere.write("secret.xml", "<rss><channel><title>Secret</title></channel></rss>\r\n");
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=1\r\n1a=http://127.0.0.1:9/a.xml\r\n");
    ASSERT_TRUE(QFile::link(elsewhere.file("secret.xml"), folder.file("feed.xml")));

    NewsFeed news(folder.settings(), folder.path());
    news.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !news.isDownloading(); }, 30000));
    const NewsFeed::Text& shown = news.sources().front().text;
    EXPECT_NE(shown.state, feedfile::Contents::State::Read);
    EXPECT_FALSE(shown.feed.channelTitle.has_value());
}

// Started with the desktop's display in the strip's environment, and unix
// sockets listening by path and by abstract name, as an X server does.
TEST(FeedWorkerConfinement, TheWorkerReadsNoSettingsAndReachesNoDesktop) {
    TempFolder folder;
    folder.write("settings.dat", "[Feed]\r\nnum=1\r\n1a=https://user:password@news.example/\r\n");
    const QString staging = stagedcopies::folderIn(folder.path());
    ASSERT_EQ(stagedcopies::prepare(staging), "");
    const QByteArray socket = QFile::encodeName(folder.file("X0"));
    const Listener byPath(socket), abstract('\0' + socket);
    ASSERT_TRUE(byPath.isListening() && abstract.isListening());

    qputenv("DISPLAY", ":0");
    qputenv("FEEDLARK_WORKER_FAULT", "probe:" + socket);
    feedworker::Request request;
    request.stagingFolder = staging;
    request.jobs = {{QStringLiteral("http://127.0.0.1:9/a.xml"), folder.file("feed.xml"), false}};
    WorkerProcess worker;
    QSignalSpy finished(&worker, &WorkerProcess::finished);
    worker.start(QStringLiteral("feeds"), feedworker::encode(request), {30s, 1 << 20});
    const bool ended = finished.wait(30000);
    qunsetenv("FEEDLARK_WORKER_FAULT");
    qunsetenv("DISPLAY");
    ASSERT_TRUE(ended);
    const int succeeded = finished.front().at(1).toInt();
    EXPECT_EQ(finished.front().at(0).value<WorkerProcess::End>(),
              succeeded == 0 ? WorkerProcess::End::Exited : WorkerProcess::End::Failed);
    EXPECT_FALSE(succeeded & 8) << "DISPLAY reached the worker";
    EXPECT_FALSE(succeeded & 2) << "a unix socket by path connected";
    EXPECT_FALSE(succeeded & 4) << "an abstract unix socket connected";
    if (kernelHasLandlock()) {
        EXPECT_FALSE(succeeded & 1) << "the settings were read";
    }
}

}  // namespace
