// The ticker's pop-up menu: where the options button shows it, its entries
// for 0, 1 and 3 news sources, what each entry does, and that it comes
// without the settings window, which is made only when asked for.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "BuildSettings.h"
#include "about/frmabout.h"
#include "app/gui/HeadlineStrip.h"
#include "app/gui/StripButton.h"
#include "app/gui/frmmain.h"
#include "options/NewsSources.h"
#include "options/gui/PopupMenu.h"
#include "options/gui/frmoption.h"
#include "platform/ColourValue.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramRestart.h"
#include "settings/Settings.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TickerFixtures.h"
#include "tests/support/TickerLoad.h"
#include "tests/support/UrlSink.h"

namespace {

// No test may reach the internet: every source that start-up could fetch is
// an address on this machine where nothing listens.
const QByteArray kNowhere = "http://127.0.0.1:9/feed.xml";

// Hidden entries are left out, so a test compares what a user would see. A separator shows as "-".
// The texts are the raw action texts, so an ampersand that Qt is to display stands doubled. Tests
// that trigger entries index actions() instead, where hidden entries count too.
QStringList visibleTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Looks the window up by its object name among the top-level widgets, hidden ones included. Asking
// the ticker's settingsWindow() would not do, because that call makes the window if there is none
// yet.
bool settingsWindowLoaded() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmoption"))
            return true;
    }
    return false;
}

// The folder is declared before the ticker because the ticker is constructed from its settings and
// path. Members are destroyed in reverse order, so the folder also outlives the ticker.
class OptionsMenu : public ::testing::Test {
protected:
    // The given lines are joined in front of "1a=", so each of them has to end in a line break.
    // The file is written before loadTicker, which must find it there. Stopping the scroll timer
    // keeps the chain still while a test looks at the menu.
    void start(const QByteArray& feedSection) {
        folder.write("settings.dat", "[Feed]\r\n" + feedSection + "1a=" + kNowhere + "\r\n");
        EXPECT_TRUE(loadTicker(ticker));
        ticker.scrollTimer().stop();
    }
    PopupMenu* menu() { return &ticker.popupMenu(); }

    TempFolder folder;
    frmmain ticker{folder.settings(), folder.path()};
};

// The positions in this list are the ones other tests trigger by number: 0 is the settings entry,
// 4 the website and 5 the about window. A new entry in between shifts those numbers.
TEST_F(OptionsMenu, EntriesInOrder) {
    start("");
    EXPECT_EQ(visibleTexts(menu()), QStringList({"Settings", "-", "News Source", "-",
                                                 "Quorvane's Website", "About", "-", "Pause"}));
}

// Does without start(), which would stop the scroll timer this test watches. The "pause=True"
// under [Load] does not start the ticker paused: the chain runs and the entry is unticked after
// loading. The menu's pause is stored apart from it, under keys::Paused.
TEST_F(OptionsMenu, PauseStopsTheChainUntilChosenAgainAcrossARestart) {
    folder.write("settings.dat", "[Load]\r\npause=True\r\n[Feed]\r\n1a=" + kNowhere + "\r\n");
    EXPECT_TRUE(loadTicker(ticker));
    QAction* pause = menu()->pauseEntry();
    ASSERT_TRUE(ticker.scroller().isRunning());
    EXPECT_FALSE(pause->isChecked());

    pause->trigger();
    EXPECT_TRUE(pause->isChecked());
    EXPECT_FALSE(ticker.scroller().isRunning());
    EXPECT_EQ(folder.settings().read(keys::Paused), "True");
    // The pointer leaving a strip that it paused does not set the chain off.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(ticker.strip(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ticker.strip(), &leave);
    EXPECT_FALSE(ticker.scroller().isRunning());
    ASSERT_TRUE(waitForDownloads(ticker));
    // The count is taken only after the downloads are over, so the 0.3 s that follow cover nothing
    // but the paused ticker.
    const quint64 wakeUps = ticker.scrollTimer().wakeUps();
    QTest::qWait(300);  // what must not happen: a wake-up of the scroll within 0.3 s
    EXPECT_EQ(ticker.scrollTimer().wakeUps(), wakeUps);

    {
        // A second ticker on the same folder stands for the restart. It has only the stored key to
        // learn the pause from, and it is gone again before the first ticker is set running.
        frmmain restarted(folder.settings(), folder.path());
        EXPECT_TRUE(loadTicker(restarted));
        EXPECT_FALSE(restarted.scroller().isRunning());
        EXPECT_TRUE(restarted.popupMenu().pauseEntry()->isChecked());
    }

    pause->trigger();
    EXPECT_FALSE(pause->isChecked());
    EXPECT_TRUE(ticker.scroller().isRunning());
    EXPECT_EQ(folder.settings().read(keys::Paused), "False");
}

// The file names only two of the three sources, so the third gets the default name. The "&" is
// doubled in the entry, since Qt would otherwise take it as the mark of a shortcut key.
TEST_F(OptionsMenu, ThreeSourcesReplaceBlank) {
    start("num=3\r\n1=World & Nation\r\n2=Local\r\n");
    EXPECT_EQ(visibleTexts(menu()->newsMenu()), QStringList({"World && Nation", "Local", "MSNBC"}));
    EXPECT_FALSE(settingsWindowLoaded()) << "the menu's entries need no settings window";
    QSignalSpy chosen(menu(), &PopupMenu::newsSourceChosen);
    // Entry 0 is the hidden "Blank", so the index equals the source number: entry 2 is "Local",
    // and the signal carries 2.
    menu()->newsSourceEntries()[2]->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 2);
}

// Another program (an OPML import, a second ticker's settings window) adds a
// source: the menu shows it the next time it opens, and ticks the one shown.
TEST_F(OptionsMenu, FollowsTheSettingsFileEachTimeItOpens) {
    start("num=1\r\n1=One\r\n");
    EXPECT_EQ(visibleTexts(menu()->newsMenu()), QStringList({"One"}));
    // A store of its own on the same file stands for the other program, so the addition does not
    // pass through the ticker's own settings object.
    ProfileStore otherProgram(false);
    const Settings theirs(otherProgram, folder.settings().filePath());
    ASSERT_EQ(newssources::add(theirs, {"Two", "http://127.0.0.1:9/two.xml"}),
              newssources::Addition::Added);
    // The ticker hears of the change through its watch on the file.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return visibleTexts(menu()->newsMenu()) == QStringList({"One", "Two"});
        },
        10000));
    // Entry 1 is "One", as "Blank" still takes place 0 although it is hidden. The tick must stay
    // there when the menu gains "Two".
    EXPECT_TRUE(menu()->newsSourceEntries()[1]->isChecked());
    EXPECT_FALSE(menu()->newsSourceEntries()[2]->isChecked());
    EXPECT_FALSE(settingsWindowLoaded());
}

// With no "num" key there is one source, not none; only an explicit "num=0" gives the "Blank"
// entry.
TEST_F(OptionsMenu, OneSourceByDefault) {
    start("");
    EXPECT_EQ(visibleTexts(menu()->newsMenu()), QStringList({"MSNBC"}));
}

TEST_F(OptionsMenu, NoSourceLeavesBlankAndTheWindowUnloaded) {
    start("num=0\r\n");
    EXPECT_FALSE(settingsWindowLoaded());
    EXPECT_EQ(visibleTexts(menu()->newsMenu()), QStringList({"Blank"}));
    QSignalSpy chosen(menu(), &PopupMenu::newsSourceChosen);
    menu()->newsSourceEntries()[0]->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 0);
}

// Counts actions() and not the visible texts, so the hidden "Blank" is included: 30000 is held to
// 100 sources, and 100 + 1 = 101.
TEST_F(OptionsMenu, ManySourcesStayAUsableMenu) {
    start("num=30000\r\n");
    EXPECT_EQ(menu()->newsMenu()->actions().size(), 101);  // "Blank" and 100 sources
}

TEST_F(OptionsMenu, OptionsButtonPopsTheMenuUpAtItsAnchor) {
    start("");
    ticker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ticker));
    StripButton* button = ticker.optionButton();
    // The anchor is the middle of the button's top edge, in screen coordinates.
    const QPoint anchor = button->mapToGlobal(QPoint(button->width() / 2, 0));
    QWidget* shown = nullptr;
    QRect place;
    // Armed before the click because the click comes back only when the menu has closed. The timer
    // fires while the menu is open, notes the popup and its place, and closes it.
    QTimer::singleShot(0, [&] {
        shown = QApplication::activePopupWidget();
        if (shown) {
            place = shown->geometry();
            shown->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown, menu());
    // The strip sits at the screen's bottom, so the menu opens upwards from the anchor.
    EXPECT_EQ(place.bottom() + 1, anchor.y());
    EXPECT_LE(place.left(), anchor.x());
    EXPECT_TRUE(ticker.screen()->geometry().contains(place));
}

// The sink has to exist before the entry is triggered, so that it receives the address and the
// test can read it from "opened".
TEST_F(OptionsMenu, WebsiteEntryOpensTheMakersSite) {
    start("");
    UrlSink browser;
    menu()->actions()[4]->trigger();
    EXPECT_EQ(browser.opened, QStringList({QString::fromUtf8(buildsettings::kMakerUrl)}));
}

TEST_F(OptionsMenu, SettingsAndAboutShowTheirWindowsModally) {
    start("");
    EXPECT_FALSE(settingsWindowLoaded());
    QString shown;
    // The answer is set up before the trigger, since a modal window holds the caller until it
    // closes. If no modal window came, the name would be empty and the comparison below would
    // fail.
    answerNextModal([&](QWidget* modal) { shown = modal ? modal->objectName() : QString(); });
    menu()->actions()[0]->trigger();
    EXPECT_EQ(shown, "frmoption");

    answerNextModal([&](QWidget* modal) { shown = modal ? modal->objectName() : QString(); });
    menu()->actions()[5]->trigger();
    EXPECT_EQ(shown, "frmabout");
    // The settings window, once made, stays for the next time.
    frmoption* made = &ticker.settingsWindow();
    answerNextModal([&](QWidget* modal) { shown = modal ? modal->objectName() : QString(); });
    menu()->actions()[0]->trigger();
    EXPECT_EQ(shown, "frmoption");
    EXPECT_EQ(&ticker.settingsWindow(), made);
}

// Samples the colours inside the restart hook, because the point is the order: when the restart is
// called, the strip and the headline must already have the new colours. The hooks are scoped so
// that pressing OK neither restarts nor ends the test program.
TEST_F(OptionsMenu, OkRecoloursTheRunningTickerBeforeTheRestart) {
    start("");
    ticker.setFeedText(
        feedTextOf("<rss><channel><title>T</title><item><title>A</title></item></channel></rss>"));
    ticker.LoadNews();
    QColor stripAtRestart, headlineAtRestart;
    {
        const programrestart::ScopedReplacement restart([&] {
            stripAtRestart = ticker.palette().color(QPalette::Window);
            headlineAtRestart = colourvalue::toColor(ticker.strip()->label(1).colour);
            return true;
        });
        const programend::ScopedReplacement ending([] {});
        frmoption& settingsWindow = ticker.settingsWindow();
        // Command5 puts the defaults into the window only; Command3 is OK, which saves them and
        // sets off the recolouring and the restart.
        settingsWindow.findChild<QPushButton*>("Command5")->click();
        settingsWindow.findChild<QPushButton*>("Command3")->click();
    }
    EXPECT_EQ(stripAtRestart, colourvalue::toColor(14963227));
    EXPECT_EQ(headlineAtRestart, colourvalue::toColor(-2147483643));
    EXPECT_EQ(colourvalue::toColor(ticker.strip()->label(0).colour),
              colourvalue::toColor(-2147483643));
}

}  // namespace
