// Importing and exporting the news sources as OPML in the settings window, on
// Qt's offscreen platform, with the file dialog answered as a user would.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "options/OpmlFile.h"
#include "options/gui/SourceList.h"
#include "options/gui/frmoption.h"
#include "settings/Settings.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SourceListWindow.h"
#include "tests/support/TempFolder.h"

namespace {

// Four feeds and one folder. Against a list that holds only one.xml, the first is already listed,
// the relative address is refused, and the nested and the secure feed are added: 2 added, 2
// skipped.
const QByteArray kSubscriptions = R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Reader</title></head><body>
  <outline text="Known again" xmlUrl="http://127.0.0.1/one.xml"/>
  <outline text="Folder">
    <outline text="Nested &amp; new" xmlUrl="http://127.0.0.1/nested/?format=rss"/>
    <outline text="Relative" xmlUrl="feeds/two.rss"/>
  </outline>
  <outline title="Secure" xmlUrl="https://127.0.0.1/secure.atom"/>
</body></opml>
)";

// Clicks the window's button and picks `path` in the file dialog it opens; an
// empty path cancels the dialog. Returns once the worker that reads or writes
// the file is done, when the buttons take clicks again.
void pickFile(QWidget& window, const char* button, const QString& path) {
    // Set from inside the dialog's answer. An ASSERT in the lambda leaves only the lambda, so a
    // modal of another kind leaves this false and the check after the click fails as well.
    bool asked = false;
    // The answer has to be in place before the click, since the dialog opens during the click and
    // `asked` is checked straight after it.
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        asked = true;
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // Through QDialog: QFileDialog keeps its accept(), which checks the choice, protected.
        static_cast<QDialog*>(dialog)->accept();
    });
    auto* pushButton = window.findChild<QPushButton*>(button);
    pushButton->click();
    EXPECT_TRUE(asked) << button;
    // qWaitFor() keeps the event loop running, which lets the window hear from its worker while
    // the test waits. The limit is 30 seconds.
    EXPECT_TRUE(QTest::qWaitFor([pushButton] { return pushButton->isEnabled(); }, 30'000));
}

using OpmlInWindow = SourceListWindow;

TEST_F(OpmlInWindow, ImportAddsNewFeedsAndSaysWhatItSkipped) {
    load("[Feed]\r\nnum=1\r\n1=One\r\n1a=http://127.0.0.1/one.xml\r\n");
    folder.write("reader.opml", kSubscriptions);
    pickFile(window, "ImportOpml", folder.file("reader.opml"));

    EXPECT_EQ(message()->text(),
              "Added 2 news sources; skipped 2 (1 already listed, 1 without an http(s) address).");
    EXPECT_TRUE(message()->isVisibleTo(&window));
    const QList<newssources::Source> expected = {
        {"One", "http://127.0.0.1/one.xml"},
        {"Nested & new", "http://127.0.0.1/nested/?format=rss"},
        {"Secure", "https://127.0.0.1/secure.atom"}};
    EXPECT_EQ(list()->sources(), expected);
    // Rows count from 0 but the shown numbers from 1, so row 2 carries "3".
    EXPECT_EQ(list()->topLevelItem(2)->text(0), "3");
    // The import is in the settings file already, with no further click in the window.
    EXPECT_EQ(folder.read("settings.dat"),
              "[Feed]\r\nnum=3\r\n1=One\r\n1a=http://127.0.0.1/one.xml\r\n2=Nested & new\r\n"
              "2a=http://127.0.0.1/nested/?format=rss\r\n3=Secure\r\n"
              "3a=https://127.0.0.1/secure.atom\r\n");

    // What the window exports, a second window imports whole.
    pickFile(window, "ExportOpml", folder.file("export.opml"));
    EXPECT_EQ(message()->text(), "Exported 3 news sources to export.opml.");
    TempFolder other;
    // The count of 0 is needed for an empty list: without the key, the count falls back to 1 and
    // the second window would not start empty.
    other.write("settings.dat", "[Feed]\r\nnum=0\r\n");
    frmoption second(other.settings());
    second.load();
    pickFile(second, "ImportOpml", folder.file("export.opml"));
    EXPECT_EQ(second.findChild<SourceList*>("ListView1")->sources(), expected);
    EXPECT_EQ(newssources::all(other.settings(), "default"), expected);
}

TEST_F(OpmlInWindow, UnusableFileOrCancelChangesNothing) {
    const QByteArray file = "[Feed]\r\nnum=1\r\n1=One\r\n1a=one.xml\r\n";
    load(file);
    folder.write("page.html", "<html><body>Not a list of feeds</body></html>");
    pickFile(window, "ImportOpml", folder.file("page.html"));
    EXPECT_EQ(message()->text(),
              "page.html is not OPML: its root element is <html>; no source was added.");
    // An empty path makes pickFile() cancel the dialog. Both directions are tried, and neither may
    // touch the list or the settings file.
    pickFile(window, "ImportOpml", QString());
    pickFile(window, "ExportOpml", QString());
    EXPECT_EQ(list()->sourceCount(), 1);
    EXPECT_EQ(folder.read("settings.dat"), file);
    EXPECT_FALSE(QFile::exists(folder.file("feedlark.opml")));
}

TEST_F(OpmlInWindow, AFailedWorkerChangesNothing) {
    const QByteArray file = "[Feed]\r\nnum=1\r\n1=One\r\n1a=http://127.0.0.1/one.xml\r\n";
    load(file);
    folder.write("reader.opml", kSubscriptions);
    // A stand-in for the worker that crashes at once.
    folder.write("crashing-worker", "#!/bin/sh\nkill -SEGV $$\n");
    // The script needs the execute permission to be started at all. It then ends itself with a
    // signal and sends no answer.
    QFile::setPermissions(folder.file("crashing-worker"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The variable belongs to the whole test process, so the old value is kept and put back below.
    // Otherwise later tests in this process would run the crashing script too.
    const QByteArray worker = qgetenv("FEEDLARK_WORKER");
    qputenv("FEEDLARK_WORKER", QFile::encodeName(folder.file("crashing-worker")));
    pickFile(window, "ImportOpml", folder.file("reader.opml"));
    EXPECT_EQ(message()->text(),
              "reader.opml could not be read: the OPML reader failed; no source was added.");
    pickFile(window, "ExportOpml", folder.file("export.opml"));
    EXPECT_EQ(message()->text(), "export.opml could not be written.");
    qputenv("FEEDLARK_WORKER", worker);
    EXPECT_EQ(list()->sourceCount(), 1);
    EXPECT_EQ(folder.read("settings.dat"), file);
    // A failed export must not leave an empty or partial file under the chosen name.
    EXPECT_FALSE(QFile::exists(folder.file("export.opml")));
}

}  // namespace
