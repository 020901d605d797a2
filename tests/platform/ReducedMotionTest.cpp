// How the desktop's wish for less motion is read: KDE's settings file and
// GNOME's answer, and GNOME asked for real through GSettings.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "platform/ReducedMotion.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ReducedMotion, KdeAnimationSpeedInstantMeansLessMotion) {
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<bool> wish;
    };
    const Case cases[] = {
        {"instant", "[KDE]\nAnimationDurationFactor=0\n", true},
        {"slower", "[General]\nName=x\n[KDE]\nAnimationDurationFactor=0.5\n", false},
        {"another section's key", "[General]\nAnimationDurationFactor=0\n", std::nullopt},
        {"not said", "[KDE]\nSingleClick=false\n", std::nullopt},
        {"no number", "[KDE]\nAnimationDurationFactor=never\n", std::nullopt},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("kdeglobals", c.file);
        EXPECT_EQ(reducedmotion::fromKdeGlobals(folder.file("kdeglobals")), c.wish);
    }
    EXPECT_EQ(reducedmotion::fromKdeGlobals(folder.file("absent")), std::nullopt);
}

TEST(ReducedMotion, GnomeAnimationsOffMeanLessMotion) {
    EXPECT_EQ(reducedmotion::fromGnomeAnimations("false\n"), true);
    EXPECT_EQ(reducedmotion::fromGnomeAnimations("true\n"), false);
    EXPECT_EQ(reducedmotion::fromGnomeAnimations(""), std::nullopt);
}

#ifdef FEEDLARK_DESKTOP_WISHES
// The session's own settings, in a folder of the test's: GSettings keeps
// them in a key file there when told to use that back end.
class SessionSettings : public ::testing::Test {
protected:
    SessionSettings() {
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "GSETTINGS_BACKEND"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", folder.file("system").toLocal8Bit());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        // The desktop's files where the session keeps them, not Qt's test folders.
        QStandardPaths::setTestModeEnabled(false);
    }
    ~SessionSettings() override {
        QStandardPaths::setTestModeEnabled(true);
        for (const auto& [name, value] : m_saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    TempFolder folder;

private:
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

TEST_F(SessionSettings, EachDesktopIsAskedInItsOwnWay) {
    QDir(folder.path()).mkpath("glib-2.0/settings");
    folder.write("glib-2.0/settings/keyfile",
                 "[org/gnome/desktop/interface]\nenable-animations=false\n");
    folder.write("kdeglobals", "[KDE]\nAnimationDurationFactor=1\n");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_TRUE(reducedmotion::askDesktop());
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_FALSE(reducedmotion::askDesktop());
    folder.write("kdeglobals", "[KDE]\nAnimationDurationFactor=0\n");
    EXPECT_TRUE(reducedmotion::askDesktop());
    // Another desktop says nothing, whatever GNOME's and KDE's files hold.
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_FALSE(reducedmotion::askDesktop());
    folder.write("glib-2.0/settings/keyfile",
                 "[org/gnome/desktop/interface]\nenable-animations=true\n");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_FALSE(reducedmotion::askDesktop());
}
#endif

}  // namespace
