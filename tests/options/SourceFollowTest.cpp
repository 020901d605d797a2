// The settings window while another program changes the news sources: the
// program's own command-line import runs beside the open window, whose list
// follows the file, and whose own additions go after what it added.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "options/NewsSources.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SourceListWindow.h"

namespace {

QByteArray subscriptions(const QString& prefix, int count) {
    QByteArray body;
    for (int n = 1; n <= count; ++n)
        body += QStringLiteral("<outline text=\"%1 %2\" xmlUrl=\"http://127.0.0.1/%1/%2.xml\"/>")
                    .arg(prefix)
                    .arg(n)
                    .toUtf8();
    return "<?xml version=\"1.0\"?><opml version=\"1.0\"><body>" + body + "</body></opml>";
}

QList<newssources::Source> expectedSources(const QString& prefix, int count) {
    QList<newssources::Source> sources;
    for (int n = 1; n <= count; ++n)
        sources.append({QStringLiteral("%1 %2").arg(prefix).arg(n),
                        QStringLiteral("http://127.0.0.1/%1/%2.xml").arg(prefix).arg(n)});
    return sources;
}

using SourcesFollowTheFile = SourceListWindow;

TEST_F(SourcesFollowTheFile, AWindowImportAfterACommandLineImportKeepsBoth) {
    load("[Feed]\r\nnum=1\r\n1=One\r\n1a=http://127.0.0.1/one.xml\r\n");

    // The program's own command line, run from a copy in the window's folder,
    // whose settings file is this one.
    const QString program = folder.file("Feedlark");
    ASSERT_TRUE(QFile::copy(QStringLiteral(FEEDLARK_BINARY), program));
    folder.write("cli.opml", subscriptions("cli", 50));
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    import.setProcessEnvironment(environment);
    import.start(program, {"--import-opml", folder.file("cli.opml")});
    ASSERT_TRUE(import.waitForFinished(60000));
    EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
    EXPECT_EQ(import.readAllStandardOutput(), "Added 50 news sources.\n");

    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->sourceCount() == 51; }, 10000));

    folder.write("window.opml", subscriptions("window", 45));
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(folder.file("window.opml"));
        static_cast<QDialog*>(dialog)->accept();
    });
    auto* importButton = window.findChild<QPushButton*>("ImportOpml");
    importButton->click();
    // A worker reads the file; the window adds its feeds when it answers.
    ASSERT_TRUE(QTest::qWaitFor([importButton] { return importButton->isEnabled(); }, 30000));
    EXPECT_EQ(message()->text(), "Added 45 news sources.");

    window.findChild<QLineEdit*>("Text1")->setText("Typed");
    window.findChild<QLineEdit*>("Text2")->setText("http://127.0.0.1/typed.xml");
    window.findChild<QPushButton*>("Command4")->click();

    const QList<newssources::Source> expected =
        QList<newssources::Source>{{"One", "http://127.0.0.1/one.xml"}} +
        expectedSources("cli", 50) + expectedSources("window", 45) +
        QList<newssources::Source>{{"Typed", "http://127.0.0.1/typed.xml"}};
    EXPECT_EQ(newssources::all(folder.settings(), "none"), expected);
    EXPECT_EQ(list()->sources(), expected);
    EXPECT_FALSE(folder.read("settings.dat").contains("\r\n98="));
}

// Ticks the user set in the window stay on their sources when the list is
// filled again for a change another program made.
TEST_F(SourcesFollowTheFile, TicksStayWhenTheListFollows) {
    load("[Feed]\r\nnum=2\r\n1=One\r\n1a=http://a/1.xml\r\n2=Two\r\n2a=http://b/2.xml\r\n");
    list()->tick({2});
    ProfileStore otherProgram(false);
    const Settings theirs(otherProgram, folder.settings().filePath());
    ASSERT_EQ(newssources::add(theirs, {"Three", "http://c/3.xml"}), newssources::Addition::Added);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->sourceCount() == 3; }, 10000));
    EXPECT_EQ(list()->tickedNumbers(), std::vector<int>{2});
    EXPECT_EQ(list()->nameAt(3), "Three");
}

}  // namespace
