// The about window: the version and build it shows, its link and how it closes.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BuildSettings.h"
#include "about/AboutVersion.h"
#include "about/frmabout.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UrlSink.h"

namespace {

// The label must exist under this object name, as findChild gives null otherwise and the result is
// used directly.
QString textOf(const frmabout& window, const char* label) {
    return window.findChild<QLabel*>(QLatin1String(label))->text();
}

TEST(AboutVersion, CaptionsFromTheStoredVersion) {
    // The caption keeps the text before the second dot: "10.20.30" gives "v10.20". With fewer dots
    // the whole text stays, so "1." keeps its dot and an empty version leaves a bare "v".
    const struct {
        const char* version;
        const char* caption;
    } cases[] = {
        {"1.0.1", "v1.0"}, {"10.20.30", "v10.20"}, {"2.5", "v2.5"}, {"1.0", "v1.0"}, {"2", "v2"},
        {"", "v"},         {"1.", "v1."}};
    for (const auto& c : cases) {
        EXPECT_EQ(aboutversion::versionCaption(c.version), c.caption) << c.version;
        EXPECT_EQ(aboutversion::buildCaption(c.version), QStringLiteral("Build ") + c.version);
    }
}

TEST(AboutWindow, ShowsVersionAndBuildFromTheSettingsFile) {
    // The last row has an empty file, so its labels come from the default version, 1.0.
    const struct {
        const char* file;
        const char* version;
        const char* build;
    } cases[] = {
        {"[Load]\r\nversion=1.0.1\r\n", "v1.0", "Build 1.0.1"},
        {"[Load]\r\nversion=10.20.30\r\n", "v10.20", "Build 10.20.30"},
        {"[Load]\r\nversion=2.5\r\n", "v2.5", "Build 2.5"},
        {"", "v1.0", "Build 1.0"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("settings.dat", c.file);
        const frmabout window(folder.settings());
        EXPECT_EQ(textOf(window, "Label4"), c.version) << c.file;
        EXPECT_EQ(textOf(window, "Label9"), c.build) << c.file;
    }
}

TEST(AboutWindow, LinkIsUnderlinedForGoodOnHoverAndOpensTheMakersSite) {
    TempFolder folder;
    UrlSink browser;
    frmabout window(folder.settings());
    window.show();
    // The mouse moves below need a window that is really on the screen, so the test stops here if
    // it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* link = window.findChild<QLabel*>("Label5");
    EXPECT_EQ(link->text(), QString::fromUtf8(buildsettings::kMakerUrl));
    EXPECT_FALSE(link->font().underline());
    QTest::mouseMove(link, link->rect().center());
    // Moves the pointer off the link to the bottom left corner; the underline expected next must
    // therefore outlast the hover.
    QTest::mouseMove(&window, QPoint(5, window.height() - 5));
    EXPECT_TRUE(link->font().underline());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    // Comparing the whole list also proves that one click opens the address exactly once.
    EXPECT_EQ(browser.opened, QStringList({QString::fromUtf8(buildsettings::kMakerUrl)}));

    // A second window starts without the underline, so the hover's effect belongs to one window
    // and is not carried over.
    const frmabout again(folder.settings());
    EXPECT_FALSE(again.findChild<QLabel*>("Label5")->font().underline());
}

TEST(AboutWindow, DoneAndTheCloseBoxEndTheModalShowing) {
    TempFolder folder;
    // Each way of closing gets a fresh window, first the button and then the close box.
    for (bool closeBox : {false, true}) {
        frmabout window(folder.settings());
        EXPECT_EQ(window.windowTitle(), " About Feedlark");
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        bool answered = false;
        // The answer has to be arranged before showModal, which does not return until the window
        // is closed. The flag proves that the callback ran and met this very window, since
        // otherwise its checks could be skipped unnoticed.
        answerNextModal([&](QWidget* modal) {
            answered = modal == &window;
            if (closeBox)
                window.close();
            else
                window.findChild<QPushButton*>("cmdDone")->click();
            EXPECT_FALSE(window.isVisible());
        });
        window.showModal();
        EXPECT_TRUE(answered);
    }
}

}  // namespace
