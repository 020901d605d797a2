// Moving a file that a less trusted process wrote: only a regular file with
// no other name moves, so that a link never lands in our place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "platform/LoneFileMove.h"

namespace {

// Gives "(none)" for a file that cannot be opened, so a target that has vanished is told apart
// from one left empty. The open follows links, so a link that landed at the target would show the
// content it points to instead of "old".
std::string contentOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
}

// A failed assertion here returns from this helper only; the test that called it is marked as
// failed but goes on.
void write(const std::string& path, const char* content) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(LoneFileMove, OnlyALoneRegularFileTakesThePlace) {
    const struct {
        const char* name;
        // Makes `from` in the writer's folder; `elsewhere` is a file of ours.
        std::function<void(const std::string& from, const std::string& elsewhere)> make;
        // Decides three checks at once: the returned value, whether the target holds "new" or
        // "old", and whether a problem is told.
        bool moved;
    } cases[] = {
        {"a regular file", [](auto& from, auto&) { write(from, "new"); }, true},
        {"a link", [](auto& from, auto& elsewhere) { ::symlink(elsewhere.c_str(), from.c_str()); },
         false},
        {"another name of our file",
         [](auto& from, auto& elsewhere) { ::link(elsewhere.c_str(), from.c_str()); }, false},
        {"a FIFO", [](auto& from, auto&) { ::mkfifo(from.c_str(), 0600); }, false},
        {"a folder", [](auto& from, auto&) { ::mkdir(from.c_str(), 0700); }, false},
        {"nothing", [](auto&, auto&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case, so that what one case leaves behind cannot stand in the way
        // of the next.
        QTemporaryDir writers, ours;
        const std::string from = writers.filePath("0.copy").toStdString();
        const std::string target = ours.filePath("feed.xml").toStdString();
        const std::string elsewhere = ours.filePath("settings.dat").toStdString();
        write(target, "old");
        // Must exist before make runs, since a hard link can only be made to an existing file.
        write(elsewhere, "passwords");
        c.make(from, elsewhere);

        std::string problem;
        EXPECT_EQ(lonefilemove::move(from, target, problem), c.moved) << problem;
        EXPECT_EQ(contentOf(target), c.moved ? "new" : "old");
        EXPECT_EQ(problem.empty(), c.moved);
        EXPECT_EQ(contentOf(elsewhere), "passwords");
    }
}

}  // namespace
