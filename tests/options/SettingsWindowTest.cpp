// The settings window on Qt's offscreen platform: what it loads, what its
// buttons write, its colour swatches and preview, "Set to Defaults" and "OK".
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <string>
#include <vector>

#include "options/gui/ColourSwatch.h"
#include "options/gui/SpeedTrack.h"
#include "options/gui/frmoption.h"
#include "platform/ColourValue.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramRestart.h"
#include "platform/WindowLayer.h"
#include "settings/Settings.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempFolder.h"

namespace {

// Drives the window through its controls' object names and reads the results back from the
// controls or the file. The two replacements are in place for the whole test, so OK can be pressed
// without ending the test program. They and the signal handler append to "steps", which thus
// records the order of what OK does. "steps" is declared before the replacements that write to it,
// so it outlives them.
class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&window, &frmoption::coloursSaved,
                         [this] { steps.push_back("colours shown"); });
    }
    // The folder is new, so the program has no copy of the file yet;
    // later changes go through Settings::write, which replaces the copy.
    void load(const QByteArray& file) {
        folder.write("settings.dat", file);
        window.load();
    }
    void reload(std::string_view key, std::string_view value) {
        folder.settings().write("Settings", key, value);
        window.load();
    }
    // Finds a control by object name at any depth in the window. The default type suits tests that
    // need only its geometry, palette or visibility; a name that exists on a control of another
    // type counts as not found.
    template <typename Widget = QWidget>
    Widget* control(const char* name) {
        auto* widget = window.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* button) { control<QPushButton>(button)->click(); }
    float knob() { return control<SpeedTrack>("Picture1")->knobLeft(); }
    std::int32_t swatch(const char* name) { return control<ColourSwatch>(name)->value(); }
    QColor previewStrip() { return control("Picture5")->palette().color(QPalette::Window); }
    QColor textColour(const char* label) {
        return control<QLabel>(label)->palette().color(QPalette::WindowText);
    }
    bool aboveChosen() { return control<QRadioButton>("Option1_0")->isChecked(); }
    // The fallback text tells a key that is absent from one that is stored empty. Both occur: OK
    // writes an empty "motion" or "screen" when the defaults are chosen.
    std::string stored(std::string_view section, std::string_view key) {
        return folder.settings().read(section, key, "(missing)");
    }

    TempFolder folder;
    frmoption window{folder.settings()};
    std::vector<std::string> steps;
    const programrestart::ScopedReplacement m_restart{[this] {
        steps.push_back("restart");
        return true;
    }};
    const programend::ScopedReplacement m_ending{[this] { steps.push_back("end"); }};
};

// The same button can be ticked for two reasons, and OK stores them differently. Clicking
// Option2_0 stores "scroll"; having it ticked by the defaults stores an empty value, which leaves
// the choice to the desktop.
TEST_F(SettingsWindow, MotionIsWrittenByOkOnlyWhenChosen) {
    load("[Load]\r\nmotion=page\r\n");
    EXPECT_TRUE(control<QRadioButton>("Option2_1")->isChecked());
    click("Command3");
    EXPECT_EQ(stored("Load", "motion"), "page");
    control<QRadioButton>("Option2_0")->click();
    click("Command3");
    EXPECT_EQ(stored("Load", "motion"), "scroll");
    // The defaults give the choice back to the desktop, which asks for no less motion here.
    window.load();
    click("Command5");
    EXPECT_TRUE(control<QRadioButton>("Option2_0")->isChecked());
    click("Command3");
    EXPECT_EQ(stored("Load", "motion"), "");
}

// A stored screen that is not connected stays in the list and chosen, so pressing OK while it is
// away does not lose it. With one screen connected, the list has three entries: "Primary", that
// screen and "HDMI-9".
TEST_F(SettingsWindow, ScreenIsChosenFromTheScreensThereAre) {
    load("[Load]\r\nscreen=HDMI-9\r\n");
    auto* screens = control<QComboBox>("Combo1");
    // The primary screen, the screens there are, and the stored one, though away now.
    ASSERT_EQ(screens->count(), 1 + QGuiApplication::screens().size() + 1);
    EXPECT_EQ(screens->itemText(0), "Primary");
    EXPECT_EQ(screens->itemText(1), QGuiApplication::screens().front()->name());
    EXPECT_EQ(screens->currentText(), "HDMI-9");
    click("Command3");
    EXPECT_EQ(stored("Load", "screen"), "HDMI-9");
    // Index 1 is the first real screen, after "Primary". The defaults further down go back to
    // "Primary", which is stored as an empty name.
    screens->setCurrentIndex(1);
    click("Command3");
    EXPECT_EQ(stored("Load", "screen"), QGuiApplication::screens().front()->name().toStdString());
    click("Command5");
    click("Command3");
    EXPECT_EQ(stored("Load", "screen"), "");
}

TEST_F(SettingsWindow, LoadsWhatTheFileHolds) {
    load(
        "[Settings]\r\nspeed=40\r\n1=255\r\n2=65280\r\n3=16711680\r\n[Load]\r\ntop=False\r\n"
        "reserve=False\r\npause=True\r\n");
    // The knob moves 48 units for each unit of speed: 40 * 48 = 1920.
    EXPECT_EQ(knob(), 1920);
    EXPECT_EQ(swatch("Picture6"), 255);
    EXPECT_EQ(swatch("Picture7"), 65280);
    EXPECT_EQ(swatch("Picture8"), 16711680);
    // A stored colour has red in its lowest byte, then green, then blue: 255 is pure red and
    // 65280, which is 255 * 256, pure green. Colour 1 paints the strip and colour 2 both labels;
    // colour 3 shows only in its swatch until the pointer is on the headline.
    EXPECT_EQ(previewStrip(), QColor(255, 0, 0));
    EXPECT_EQ(textColour("NT_0"), QColor(0, 255, 0));
    EXPECT_EQ(textColour("NT_1"), QColor(0, 255, 0));
    EXPECT_FALSE(aboveChosen());
    EXPECT_FALSE(control<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("Check2")->isChecked());
}

// Runs once with an empty file and once with values that cannot be read, and expects the same
// fallbacks apart from the stacking. Each round has its own folder and window, so nothing kept
// from the first file can answer for the second.
TEST_F(SettingsWindow, MissingOrUnreadableValuesShowTheWindowsDefaults) {
    for (const QByteArray& file :
         {QByteArray(), QByteArray("[Settings]\r\nspeed=fast\r\n1=blue\r\n2=\r\n3=1e3\r\n"
                                   "[Load]\r\ntop=yes\r\nreserve=yes\r\n")}) {
        SCOPED_TRACE(file.toStdString());
        TempFolder own;
        frmoption fresh{own.settings()};
        own.write("settings.dat", file);
        fresh.load();
        // The fallback speed is 20, and 20 * 48 = 960.
        EXPECT_EQ(fresh.findChild<SpeedTrack*>("Picture1")->knobLeft(), 960);
        for (const char* name : {"Picture6", "Picture7", "Picture8"})
            EXPECT_EQ(fresh.findChild<ColourSwatch*>(name)->value(), 0) << name;
        // Only the exact text "True" chooses "above"; a missing key reads as "True".
        EXPECT_EQ(fresh.findChild<QRadioButton*>("Option1_0")->isChecked(), file.isEmpty());
        // Unlike "top", "reserve=yes" leaves its box ticked, so the two keys treat an unknown text
        // in opposite ways. The pause key is in neither file, and its fallback is unticked.
        EXPECT_TRUE(fresh.findChild<QCheckBox*>("Check1")->isChecked());
        EXPECT_FALSE(fresh.findChild<QCheckBox*>("Check2")->isChecked());
    }
}

// The speed buttons do not wait for OK: each press is in the file at once. From the fallback of
// 20, presses go down in steps of 5 to 0, and the fifth press stays there.
TEST_F(SettingsWindow, SpeedButtonsWriteAtOnceAndStopAtTheEnds) {
    load("");
    std::vector<std::string> written;
    for (int press = 0; press < 5; ++press) {
        click("Command1");
        written.push_back(stored("Settings", "speed"));
    }
    EXPECT_EQ(written, (std::vector<std::string>{"15", "10", "5", "0", "0"}));
    EXPECT_EQ(knob(), 0);

    reload("speed", "80");
    // 80 is the other end of the track. The whole file is compared, so a press at the end may not
    // add or change any key.
    const QByteArray before = folder.read("settings.dat");
    click("Command2");
    EXPECT_EQ(folder.read("settings.dat"), before);
    click("Command1");
    EXPECT_EQ(stored("Settings", "speed"), "75");
}

// Steps lead to multiples of 5 and start from where the knob stands, not from the stored number.
// From 7 the next one up is 10, not 12.
TEST_F(SettingsWindow, KnobFromASpeedOffTheTrackIsHeldToIt) {
    load("[Settings]\r\nspeed=7\r\n");
    EXPECT_EQ(knob(), 336);
    click("Command2");
    EXPECT_EQ(stored("Settings", "speed"), "10");

    reload("speed", "500");
    // 500 is shown at the track's end, 80 * 48 = 3840. The stored 500 survives a press towards
    // that end, while a press back counts from 80 and stores 75.
    EXPECT_EQ(knob(), 3840);
    click("Command2");
    EXPECT_EQ(stored("Settings", "speed"), "500");  // at the end: nothing written
    click("Command1");
    EXPECT_EQ(stored("Settings", "speed"), "75");

    reload("speed", "-20");
    // A speed below the track is held to 0 in the same way, so the next step up gives 5 and not
    // -15.
    EXPECT_EQ(knob(), 0);
    click("Command2");
    EXPECT_EQ(stored("Settings", "speed"), "5");
}

// The defaults cover the colours, the stacking, the reservation and the pause, but not the speed:
// 40 is still stored at the end. The order of the steps matters, since the ticker must show the
// new colours before the restart and the end.
TEST_F(SettingsWindow, DefaultsThenOkWriteTheDefaultsAndRestart) {
    load(
        "[Settings]\r\n1=255\r\n2=255\r\n3=255\r\nspeed=40\r\n[Load]\r\ntop=False\r\n"
        "reserve=False\r\n");
    click("Command5");
    EXPECT_TRUE(steps.empty()) << "defaults reach the file only through OK";
    EXPECT_EQ(stored("Settings", "1"), "255");
    EXPECT_EQ(previewStrip(), colourvalue::toColor(14963227));
    EXPECT_EQ(textColour("NT_0"), colourvalue::toColor(-2147483643));

    click("Command3");
    EXPECT_EQ(stored("Settings", "1"), "14963227");
    EXPECT_EQ(stored("Settings", "2"), "-2147483643");
    EXPECT_EQ(stored("Settings", "3"), "16765864");
    EXPECT_EQ(stored("Load", "top"), "True");
    EXPECT_EQ(stored("Load", "reserve"), "True");
    EXPECT_EQ(stored("Load", "pause"), "False");
    EXPECT_EQ(stored("Settings", "speed"), "40");
    EXPECT_EQ(steps, (std::vector<std::string>{"colours shown", "restart", "end"}));
}

// Compares the whole file, which fixes the order of the keys and also what OK leaves out: the
// speed, the motion, the screen and the filter fields, none of which were touched. Values the
// window does show are written even when unchanged, such as the three colours at 0 and
// "markread=True".
TEST_F(SettingsWindow, OkWritesTheSwatchesTheStackingTheReservationThePauseAndTheMarks) {
    load("");
    control<QRadioButton>("Option1_1")->click();
    control<QCheckBox>("Check1")->click();
    control<QCheckBox>("Check2")->click();
    EXPECT_TRUE(control<QCheckBox>("CheckMarkNew")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("CheckMarkRead")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("CheckHideRead")->isChecked());
    control<QCheckBox>("CheckMarkNew")->click();
    control<QCheckBox>("CheckHideRead")->click();
    click("Command3");
    EXPECT_EQ(folder.read("settings.dat"),
              "[Settings]\r\n1=0\r\n2=0\r\n3=0\r\n[Load]\r\ntop=False\r\n"
              "reserve=False\r\npause=True\r\nmarknew=False\r\nmarkread=True\r\n"
              "hideread=True\r\n");
    EXPECT_EQ(steps, (std::vector<std::string>{"colours shown", "restart", "end"}));
}

// The words may contain quotes of their own, so the file wraps the value in one more pair. Reading
// takes off just the outer pair, and the field shows "new york" still quoted.
TEST_F(SettingsWindow, ShowsAndStoresWhatTheChainLeavesOut) {
    load("[Load]\r\nhide=\"\"new york\", sport\"\r\nmaxage=7\r\n");
    auto* hide = control<QLineEdit>("HideWords");
    auto* only = control<QLineEdit>("OnlyWords");
    auto* maxAge = control<QSpinBox>("MaxAgeDays");
    EXPECT_EQ(hide->text(), "\"new york\", sport");
    EXPECT_EQ(only->text(), "");
    EXPECT_EQ(maxAge->value(), 7);
    // An empty field shows an example in grey.
    EXPECT_FALSE(only->placeholderText().isEmpty());
    EXPECT_FALSE(hide->placeholderText().isEmpty());
    EXPECT_EQ(maxAge->specialValueText(), "no limit");

    // The spaces around the text are dropped on saving and the outer pair of quotes is added,
    // which gives the doubled quotes expected in the file. A limit of 0 days is the spin box's "no
    // limit" and is stored as 0.
    only->setText(" \"climate\" ");
    maxAge->setValue(0);
    click("Command3");
    EXPECT_TRUE(folder.read("settings.dat").contains("\r\nonly=\"\"climate\"\"\r\n"));
    EXPECT_EQ(stored("Load", "maxage"), "0");
    EXPECT_EQ(stored("Load", "hide"), "\"new york\", sport");
    EXPECT_EQ(folder.settings().readWhole(keys::OnlyWords), "\"climate\"");
}

// The dialog opens on the last accepted colour, not on that of the swatch clicked. So the first
// one offers black although Picture6 holds red. Each answer is set up before its click, because
// the dialog holds the click until it is closed.
TEST_F(SettingsWindow, ColourDialogPicksAndCancelLeavesTheSwatch) {
    load("[Settings]\r\n1=255\r\n2=0\r\n3=0\r\n");
    QColor offered;
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        // Inside the lambda a failed ASSERT leaves only the lambda; the test itself goes on to its
        // later checks.
        ASSERT_NE(dialog, nullptr);
        offered = dialog->currentColor();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    QTest::mouseClick(control("Picture6"), Qt::LeftButton);
    EXPECT_EQ(offered, QColor(Qt::black));
    // Red is in the lowest byte, so the colour (1, 2, 3) is stored as 1 + 2 * 256 + 3 * 65536,
    // which is 0x030201.
    EXPECT_EQ(swatch("Picture6"), 0x030201);
    EXPECT_EQ(previewStrip(), QColor(1, 2, 3));

    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->currentColor();
        dialog->setCurrentColor(QColor(9, 9, 9));
        dialog->reject();
    });
    QTest::mouseClick(control("Picture7"), Qt::LeftButton);
    EXPECT_EQ(offered, QColor(1, 2, 3)) << "one dialog keeps the last colour picked";
    EXPECT_EQ(swatch("Picture7"), 0);
    EXPECT_EQ(textColour("NT_1"), QColor(Qt::black));

    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->currentColor();
        dialog->setCurrentColor(QColor(0, 0, 200));
        dialog->accept();
    });
    QTest::mouseClick(control("Picture7"), Qt::LeftButton);
    EXPECT_EQ(offered, QColor(1, 2, 3)) << "a cancelled choice is forgotten";
    // Blue is the third byte, hence the shift by 16. Picture7 colours both preview labels, so both
    // are checked.
    EXPECT_EQ(swatch("Picture7"), 200 << 16);
    EXPECT_EQ(textColour("NT_0"), QColor(0, 0, 200));
    EXPECT_EQ(textColour("NT_1"), QColor(0, 0, 200));
    EXPECT_EQ(stored("Settings", "2"), "0") << "nothing is written before OK";
}

// The headline colour is key 2, here red, and the link colour key 3, here green. The window has to
// be on screen first, since the test moves a real pointer position over its parts and waits for
// the events to arrive.
TEST_F(SettingsWindow, PreviewHeadlineTakesTheLinkColourUnderThePointer) {
    load("[Settings]\r\n2=255\r\n3=65280\r\n");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QColor headline(255, 0, 0), link(0, 255, 0);

    auto moveOver = [&](const char* name) {
        QWidget* part = control(name);
        QPoint inside = part->rect().center();
        if (QLatin1String(name) == QLatin1String("Picture3") ||
            QLatin1String(name) == QLatin1String("Picture5"))
            inside = QPoint(3, 5);  // clear of the labels, the strip and the task bar
        QTest::mouseMove(part, inside);
        QCoreApplication::processEvents();
    };
    moveOver("NT_1");
    EXPECT_EQ(textColour("NT_1"), link);
    moveOver("NT_0");
    EXPECT_EQ(textColour("NT_1"), link) << "the Updated-at label changes nothing";
    EXPECT_EQ(textColour("NT_0"), headline);
    // Each round goes back onto the headline first, so that every one of the three parts is shown
    // to end the link colour by itself.
    for (const char* part : {"Picture5", "Picture4", "Picture3"}) {
        moveOver("NT_1");
        moveOver(part);
        EXPECT_EQ(textColour("NT_1"), headline) << part;
    }
}

// Loading applies the stacking the ticker already has, not the one in the file. The second half
// shows the difference: the ticker is topmost while the file holds "1", which is not the exact
// text "True", and the ticker stays topmost. The settings window must not become topmost along
// with it.
TEST_F(SettingsWindow, LoadRepeatsTheTickersOwnStacking) {
    QWidget ticker;
    AttachToDesktop(&ticker);
    {
        frmoption settingsWindow(folder.settings(), &ticker);
        // Writes the file and loads the fixture's own window, which was given no ticker; only the
        // next line can act on the ticker's stacking.
        load("[Load]\r\ntop=False\r\n");
        settingsWindow.load();
        EXPECT_TRUE(ticker.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
        EXPECT_FALSE(ticker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    SetTopmostWindow(&ticker, true);
    frmoption settingsWindow(folder.settings(), &ticker);
    folder.settings().write("Load", "top", "1");
    settingsWindow.load();
    EXPECT_TRUE(ticker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(settingsWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SettingsWindow, HasItsCaptionBorderAndDesignPlaces) {
    EXPECT_EQ(window.windowTitle(), " Settings");
    // The design, 24 pixels taller for the row that keeps the strip's place and
    // 104 for the frame of what the chain leaves out.
    EXPECT_EQ(window.size(), QSize(753, 561));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(control("Command3")->geometry(), QRect(664, 432, 81, 17));
    EXPECT_EQ(control("Check1")->geometry(), QRect(8, 192, 384, 17));
    EXPECT_EQ(control("Check2")->geometry(), QRect(400, 192, 233, 17));
    EXPECT_EQ(control("Picture1")->geometry(), QRect(24, 32, 273, 17));
    EXPECT_EQ(control("ListView1")->geometry(), QRect(16, 16, 617, 121));
    // The window is never shown in this test, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the label would appear together with the window.
    EXPECT_FALSE(control("Label8")->isVisibleTo(&window));
}

}  // namespace
