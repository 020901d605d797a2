// The session's autostart entry and the quoting of its Exec key.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/Autostart.h"
#include "platform/DesktopEntry.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(DesktopEntry, ExecValueQuotesAndEscapesAnyPath) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/lib/feedlark/Feedlark", "/usr/lib/feedlark/Feedlark"},
        {"/home/a b/Feedlark", R"("/home/a b/Feedlark")"},
        {"/opt/100%/Feedlark", "/opt/100%%/Feedlark"},
        {"/opt/$HOME/Feedlark", R"("/opt/\\$HOME/Feedlark")"},
        {R"(/opt/say "hi"/Feedlark)", R"("/opt/say \\"hi\\"/Feedlark")"},
        {R"(/opt/back\slash/Feedlark)", R"("/opt/back\\\\slash/Feedlark")"},
        {"/opt/`x`;rm/Feedlark", R"("/opt/\\`x\\`;rm/Feedlark")"},
        {"/opt/new\nline/Feedlark", R"("/opt/new\nline/Feedlark")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopentry::execValue(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec))
            << c.program;
}

class Autostart : public ::testing::Test {
protected:
    Autostart() : m_saved(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    ~Autostart() override { qputenv("XDG_CONFIG_HOME", m_saved); }
    TempFolder config;

private:
    QByteArray m_saved;
};

TEST_F(Autostart, OnWritesAValidEntryInTheConfigFolderAndOffRemovesIt) {
    const QString entry = config.path() + "/autostart/com.quorvane.Feedlark.desktop";
    EXPECT_EQ(autostart::entryPath(), entry);
    ASSERT_TRUE(autostart::enable(QStringLiteral("/home/a b/Feedlark")));
    const QByteArray text = config.read("autostart/com.quorvane.Feedlark.desktop");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/home/a b/Feedlark\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nType=Application\n"));

    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().constData();
    }

    ASSERT_TRUE(autostart::enable(QStringLiteral("/usr/lib/feedlark/Feedlark")));  // replaces it
    EXPECT_TRUE(config.read("autostart/com.quorvane.Feedlark.desktop")
                    .contains("\nExec=/usr/lib/feedlark/Feedlark\n"));
    EXPECT_TRUE(autostart::disable());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_TRUE(autostart::disable()) << "off without an entry is no error";
}

TEST_F(Autostart, RelativeOrEmptyConfigHomeMeansDotConfig) {
    for (const char* value : {"", "relative/config"}) {
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(autostart::entryPath(),
                  QDir::homePath() + "/.config/autostart/com.quorvane.Feedlark.desktop")
            << value;
    }
}

TEST_F(Autostart, UnwritableConfigFolderFails) {
    config.write("autostart", "a file where the folder should be");
    EXPECT_FALSE(autostart::enable(QStringLiteral("/usr/lib/feedlark/Feedlark")));
}

}  // namespace
