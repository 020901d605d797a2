// The news source list of the settings window: what it shows and what adding
// a source writes or refuses, and the ticks of the sources shown together.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "BuildSettings.h"
#include "options/LastResults.h"
#include "options/NewsSources.h"
#include "options/gui/SourceList.h"
#include "options/gui/frmoption.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramRestart.h"
#include "settings/Settings.h"
#include "tests/support/SourceListWindow.h"
#include "tests/support/TempFolder.h"

namespace {

// The whole message, compared word for word when an address is refused for its ending.
const QString kRejection =
    "This is not a valid URL for a news source! It must end in either .xml or .rss!";
// Stands in for each address key the file leaves out. It is kept as bytes because the tests join
// it into the expected file contents as well as comparing it with list rows.
const QByteArray kDefaultUrl = buildsettings::kDefaultFeedUrl;

// Adds sources the way a user does, through the two fields and the button, so that the window's
// checks, its message and the clearing of the fields all take part.
class SourceListInWindow : public SourceListWindow {
protected:
    void add(const QString& name, const QString& url) {
        window.findChild<QLineEdit*>("Text1")->setText(name);
        window.findChild<QLineEdit*>("Text2")->setText(url);
        window.findChild<QPushButton*>("Command4")->click();
    }
    // Sources are numbered from 1 and the list's items from 0, so row(1) reads item 0. The row has
    // to exist.
    QStringList row(int number) {
        QTreeWidgetItem* item = list()->topLevelItem(number - 1);
        return {item->text(0), item->text(1), item->text(2)};
    }
    bool fieldsEmpty() {
        return window.findChild<QLineEdit*>("Text1")->text().isEmpty() &&
               window.findChild<QLineEdit*>("Text2")->text().isEmpty();
    }
};

// Shows the fallbacks one at a time: source 2 has a name but no address, source 3 has neither. The
// fallback name here is "msnbc.com", whereas the ticker's menu shows "MSNBC" for an unnamed
// source.
TEST_F(SourceListInWindow, ShowsTheStoredSourcesInThreeColumns) {
    load("[Feed]\r\nnum=3\r\n1=World\r\n1a=http://127.0.0.1/w.xml\r\n2=Local\r\n");
    ASSERT_EQ(list()->sourceCount(), 3);
    EXPECT_EQ(row(1), QStringList({"1", "World", "http://127.0.0.1/w.xml"}));
    EXPECT_EQ(row(2), QStringList({"2", "Local", QString(kDefaultUrl)}));
    EXPECT_EQ(row(3), QStringList({"3", "msnbc.com", QString(kDefaultUrl)}));
    EXPECT_EQ(list()->columnWidth(0), 13);
    EXPECT_EQ(list()->columnWidth(1), 195);
    EXPECT_EQ(list()->columnWidth(2), 390);
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(list()->headerItem()->text(column).isEmpty());
}

// Each row tells in its tool tip how the last download of its source went.
TEST_F(SourceListInWindow, EachRowTellsItsLastResult) {
    const QString file = lastresults::fileIn(folder.path());
    const lastresults::Result failed{QDateTime::currentDateTime().addSecs(-600), "offline", {}, {}};
    // Results are kept by address, in a file in the program's folder. This one is recorded before
    // the window loads, so the first row finds it through the address it shares.
    ASSERT_TRUE(lastresults::change(file, "http://127.0.0.1/w.xml",
                                    [&](lastresults::Result& result) { result = failed; }));
    load(
        "[Feed]\r\nnum=2\r\n1=World\r\n1a=http://127.0.0.1/w.xml\r\n2a=http://127.0.0.1/l.xml\r\n");
    add("Added", "http://127.0.0.1/a.xml");
    ASSERT_EQ(list()->sourceCount(), 3);
    const QString described =
        lastresults::describe(failed, QDateTime::currentDateTime(), list()->locale());
    EXPECT_TRUE(described.contains("offline"));
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(list()->topLevelItem(0)->toolTip(column), described);
        // The second row came from the file and the third was just added; neither address has a
        // recorded result, so both show the same text. The tool tip is set on every column, as Qt
        // keeps one for each.
        EXPECT_EQ(list()->topLevelItem(1)->toolTip(column), "Not downloaded yet");
        EXPECT_EQ(list()->topLevelItem(2)->toolTip(column), "Not downloaded yet");
    }
}

// A negative count gives an empty list. "lots" cannot be read and 100000 is not accepted either,
// so both fall back to the single default source. 30000 is accepted and then held to the largest
// number of sources.
TEST_F(SourceListInWindow, SourceCountsThatMakeNoSenseLeaveAUsableList) {
    const struct {
        const char* num;
        int shown;
    } cases[] = {{"-3", 0}, {"lots", 1}, {"100000", 1}, {"30000", newssources::kMaxSources}};
    load("");
    for (const auto& c : cases) {
        folder.settings().write("Feed", "num", c.num);
        window.load();
        EXPECT_EQ(list()->sourceCount(), c.shown) << c.num;
    }
}

// The list shows a default source that the file does not hold yet. Adding a second one writes the
// first out as well, with its name and address, and the count covers both.
TEST_F(SourceListInWindow, AddingToAFreshFileWritesEverySource) {
    load("");
    add("Local news", "http://127.0.0.1/local.rss");
    EXPECT_EQ(folder.read("settings.dat"),
              "[Feed]\r\nnum=2\r\n1=msnbc.com\r\n1a=" + kDefaultUrl +
                  "\r\n2=Local news\r\n2a=http://127.0.0.1/local.rss\r\n");
    EXPECT_EQ(row(2), QStringList({"2", "Local news", "http://127.0.0.1/local.rss"}));
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_FALSE(message()->isVisibleTo(&window));
}

TEST_F(SourceListInWindow, AddingToAnEmptyListAcceptsAnEmptyName) {
    load("[Feed]\r\nnum=0\r\n");
    EXPECT_EQ(list()->sourceCount(), 0);
    add("", "feeds/today.xml");
    EXPECT_EQ(folder.read("settings.dat"), "[Feed]\r\nnum=1\r\n1=\r\n1a=feeds/today.xml\r\n");
    EXPECT_EQ(row(1), QStringList({"1", "", "feeds/today.xml"}));
}

// The list shows the file as another program left it, and an added source
// goes after its sources without writing the list over them: what the other
// program changed stays, and keys it left out get the defaults the list shows.
TEST_F(SourceListInWindow, ListFollowsSourcesAnotherProgramChanged) {
    load("[Feed]\r\nnum=2\r\n1=A\r\n1a=a.xml\r\n2=B\r\n2a=b.xml\r\n");
    // Written straight to the disk and not through the settings object, as another program would
    // do it. The file leaves out both addresses and the second name.
    folder.write("settings.dat", "[Feed]\r\nnum=2\r\n1=changed\r\n");
    // Another program's change is seen once the file's watch reports it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return row(1).value(1) == "changed"; }));
    EXPECT_EQ(row(2), QStringList({"2", "msnbc.com", QString(kDefaultUrl)}));
    // The new source becomes number 3, and the old "a.xml" and "b.xml" must not come back from the
    // list as it was first loaded.
    add("C", "c.rss");
    EXPECT_EQ(folder.read("settings.dat"), "[Feed]\r\nnum=3\r\n1=changed\r\n1a=" + kDefaultUrl +
                                               "\r\n2=msnbc.com\r\n2a=" + kDefaultUrl +
                                               "\r\n3=C\r\n3a=c.rss\r\n");
}

TEST_F(SourceListInWindow, RejectedAddressShowsTheMessageUntilAnAcceptedOne) {
    load("[Feed]\r\nnum=1\r\n1=A\r\n1a=a.xml\r\n");
    const QByteArray before = folder.read("settings.dat");
    // The ending is compared with its case, so ".XML" is refused. The fields are emptied after a
    // refusal too, but the list and the file stay as they were.
    add("Bad", "http://127.0.0.1/feed.XML");
    EXPECT_TRUE(message()->isVisibleTo(&window));
    EXPECT_EQ(message()->text(), kRejection);
    EXPECT_TRUE(fieldsEmpty());
    EXPECT_EQ(list()->sourceCount(), 1);
    EXPECT_EQ(folder.read("settings.dat"), before);

    add("Good", "http://127.0.0.1/feed.xml");
    EXPECT_FALSE(message()->isVisibleTo(&window));
    EXPECT_EQ(list()->sourceCount(), 2);
}

// The address offered here has a valid ending, so the refusal can come only from the limit of 100.
// The file must stay the same to the byte, and the message names the limit.
TEST_F(SourceListInWindow, FullListRefusesAnotherSource) {
    QByteArray file = "[Feed]\r\nnum=100\r\n";
    for (int n = 1; n <= 100; ++n)
        file += QByteArray::number(n) + "=S\r\n" + QByteArray::number(n) + "a=s.xml\r\n";
    load(file);
    add("One more", "http://127.0.0.1/more.xml");
    EXPECT_EQ(list()->sourceCount(), 100);
    EXPECT_EQ(folder.read("settings.dat"), file);
    EXPECT_TRUE(message()->isVisibleTo(&window));
    EXPECT_TRUE(message()->text().contains("100"));
    EXPECT_TRUE(fieldsEmpty());
}

// Without a "sources" key the tick comes from "feed=2". Once OK has stored "sources", that list
// decides which ones are ticked at the next load.
TEST_F(SourceListInWindow, TicksShowTheSourcesShownAndOkStoresThem) {
    load("[Feed]\r\nnum=3\r\n[Load]\r\nfeed=2\r\n");
    EXPECT_EQ(list()->tickedNumbers(), std::vector<int>({2}));
    // OK leads to a restart and the program's end, so both are replaced before Command3 is
    // clicked.
    const programrestart::ScopedReplacement restart{[] { return true; }};
    const programend::ScopedReplacement ending{[] {}};
    // The tick boxes are in column 1, beside the names, and items count from 0: unticking item 1
    // and ticking items 0 and 2 gives "1,3".
    list()->topLevelItem(1)->setCheckState(1, Qt::Unchecked);
    list()->topLevelItem(0)->setCheckState(1, Qt::Checked);
    list()->topLevelItem(2)->setCheckState(1, Qt::Checked);
    window.findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(folder.settings().read("Load", "sources", "(missing)"), "1,3");
    window.load();
    EXPECT_EQ(list()->tickedNumbers(), std::vector<int>({1, 3}));
}

}  // namespace
