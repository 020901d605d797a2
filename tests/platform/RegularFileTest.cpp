// Files that are no files: everything but a regular file is refused before a
// byte is read, and nothing makes the reader wait. A reader that waited would
// hang the test here, not fail it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <cstring>
#include <functional>
#include <string>

#include "platform/RegularFile.h"
#include "tests/support/TempFolder.h"

namespace {

using regularfile::Outcome;

// A Unix socket bound at `path`, closed with the test.
struct BoundSocket {
    // Runs before the constructor's body, so the socket is there to be bound.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket's entry in the file system. The address starts zeroed and the
    // copy stops one byte short of the array, so the path stays terminated; a longer path would be
    // cut. A failed bind is recorded as a test failure without stopping the test.
    explicit BoundSocket(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "cannot bind a socket at " << path;
    }
    // Closing does not remove the socket's entry from its folder.
    ~BoundSocket() { ::close(fd); }
};

struct Case {
    const char* name;
    std::function<std::string(const TempFolder&)> make;  // gives the path to read
    Outcome outcome;
    const char* describes;  // a part of the message
};

// Each name becomes part of a test's name, so it must be unique and made of letters, digits and
// underscores only. The sizes belong to the limit of 100 bytes that the test below passes.
const Case kCases[] = {
    {"regular",
     [](const TempFolder& f) {
         f.write("settings.dat", "[Load]\r\nfeed=2\r\n");
         return f.fileString("settings.dat");
     },
     Outcome::Read, "was read"},
    {"empty_regular",
     [](const TempFolder& f) {
         // A file of no bytes counts as read, unlike one that is missing.
         f.write("settings.dat", "");
         return f.fileString("settings.dat");
     },
     Outcome::Read, "was read"},
    {"missing", [](const TempFolder& f) { return f.fileString("settings.dat"); }, Outcome::Missing,
     "does not exist"},
    {"missing_folder", [](const TempFolder& f) { return f.fileString("no/settings.dat"); },
     Outcome::Missing, "does not exist"},
    {"fifo_without_writer",
     [](const TempFolder& f) {
         // Opening a FIFO for reading in the ordinary blocking way waits until a writer opens it,
         // and none ever does here.
         const std::string path = f.fileString("settings.dat");
         if (::mkfifo(path.c_str(), 0600) != 0)
             ADD_FAILURE() << "mkfifo";
         return path;
     },
     Outcome::NotRegular, "is a FIFO, not a regular file"},
    {"directory",
     [](const TempFolder& f) {
         QDir(f.path()).mkdir("settings.dat");
         return f.fileString("settings.dat");
     },
     Outcome::NotRegular, "is a directory"},
    {"device", [](const TempFolder&) { return std::string("/dev/null"); }, Outcome::NotRegular,
     "is a device"},
    {"too_large",
     [](const TempFolder& f) {
         // One byte over the limit of 100.
         f.write("feed.xml", QByteArray(101, 'x'));
         return f.fileString("feed.xml");
     },
     Outcome::TooLarge, "too large"},
};

class RegularFileRead : public ::testing::TestWithParam<Case> {};

TEST_P(RegularFileRead, OnlyARegularFileIsRead) {
    const Case& c = GetParam();
    const TempFolder folder;
    const std::string path = c.make(folder);
    // Both buffers start filled, so the checks for empty ones below show that a refusal clears
    // what the caller had in them.
    std::string bytes = "left over";
    QByteArray qbytes = "left over";
    const regularfile::Result result = regularfile::read(path, bytes, 100);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_NE(regularfile::describe(result).find(c.describes), std::string::npos)
        << regularfile::describe(result);
    // The overload for QByteArray must come to the same outcome as the one for std::string.
    EXPECT_EQ(regularfile::read(path, qbytes, 100).outcome, c.outcome);
    if (c.outcome == Outcome::Read) {
        // The section after the last slash is the bare file name: a path ending in "/settings.dat"
        // gives "settings.dat", which the folder reads back for comparison.
        EXPECT_EQ(bytes, folder.read(QString::fromStdString(path).section('/', -1)).toStdString());
        EXPECT_EQ(qbytes.toStdString(), bytes);
        EXPECT_TRUE(regularfile::holds(path, bytes));
        // One byte more than the file has is enough for a mismatch, so a file that merely begins
        // like the expected bytes does not hold them.
        EXPECT_FALSE(regularfile::holds(path, bytes + "x"));
    } else {
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(qbytes.isEmpty());
        // A file that is missing or refused does not count as holding nothing, though the empty
        // regular file above does.
        EXPECT_FALSE(regularfile::holds(path, ""));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegularFileRead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A socket cannot even be opened; it is named for what it is all the same.
TEST(RegularFile, SocketIsNoFile) {
    const TempFolder folder;
    const std::string path = folder.fileString("feed.xml");
    // Declared after the folder, so it is destroyed first and the socket is closed before the
    // folder goes.
    const BoundSocket socket(path);
    std::string bytes;
    const regularfile::Result result = regularfile::read(path, bytes, regularfile::kAnySize);
    EXPECT_EQ(result.outcome, Outcome::NotRegular);
    EXPECT_EQ(regularfile::describe(result), "is a socket, not a regular file");
}

TEST(RegularFile, UnreadableFileSaysWhy) {
    // Permission bits do not keep root from reading, so the file below would be read and the
    // outcome would differ.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read any file";
    const TempFolder folder;
    folder.write("feed.xml", "<rss/>");
    ::chmod(folder.fileString("feed.xml").c_str(), 0);
    std::string bytes;
    const regularfile::Result result =
        regularfile::read(folder.fileString("feed.xml"), bytes, regularfile::kAnySize);
    EXPECT_EQ(result.outcome, Outcome::Unreadable);
    EXPECT_EQ(regularfile::describe(result), "cannot be read (Permission denied)");
}

// A file that grows past the limit between its size and its read is still refused.
TEST(RegularFile, LimitHoldsForTheBytesRead) {
    const TempFolder folder;
    // Exactly at the limit, which is still allowed; the 101 bytes of the too_large case are not.
    folder.write("feed.xml", QByteArray(100, 'x'));
    std::string bytes;
    EXPECT_EQ(regularfile::read(folder.fileString("feed.xml"), bytes, 100).outcome, Outcome::Read);
    EXPECT_EQ(bytes.size(), 100u);
    // Files in /proc report a size of 0 but yield bytes when read, so a check of the size alone
    // would let this one pass a limit of 10. Only counting what is read refuses it.
    EXPECT_EQ(regularfile::read("/proc/self/status", bytes, 10).outcome, Outcome::TooLarge);
    EXPECT_EQ(regularfile::read("/proc/self/status", bytes, regularfile::kAnySize).outcome,
              Outcome::Read);
    // The reported size of 0 must not be taken for the length either: the content has to arrive.
    EXPECT_NE(bytes.find("Name:"), std::string::npos);
}

}  // namespace
