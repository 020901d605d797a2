#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTime>
#include <QUrl>
#include <cstdio>

#include "BuildSettings.h"
#include "app/AutostartCommand.h"
#include "app/OpmlCommand.h"
#include "feed/FeedFile.h"
#include "feed/FeedReading.h"
#include "feed/HeadlineCaptions.h"
#include "net/Download.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramFolder.h"
#include "settings/Settings.h"

namespace commandline {
namespace {

enum ExitCode { kFeed = 0, kNotAFeed = 1, kUnreadable = 2 };

void printLine(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().append('\n').constData(), stream);
}

bool isRemote(const QString& source) {
    const QString scheme = QUrl(source).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp";
}

// Prints one line per label of the chain: its caption, a tab, and the address
// a click on it opens (empty when it opens none). Touches no file of the
// program: a download goes to a temporary folder.
int printHeadlines(const QString& source) {
    QString path = source;
    QUrl address;
    QTemporaryDir downloads;
    if (isRemote(source)) {
        path = downloads.filePath(QStringLiteral("feed.xml"));
        DownloadOptions options;
        options.largestResource = feedfile::kMaxFeedSize;
        if (!downloads.isValid() || !DownloadAFile(path, source, options)) {
            printLine(stderr, QStringLiteral("Feedlark: could not download %1").arg(source));
            return kUnreadable;
        }
        address = QUrl(source);
    }
    const feedfile::Contents contents = feedfile::read(path);
    if (contents.state == feedfile::Contents::State::Unreadable) {
        printLine(stderr, QStringLiteral("Feedlark: could not read %1").arg(source));
        return kUnreadable;
    }
    if (contents.state == feedfile::Contents::State::TooLarge) {
        printLine(stderr, QStringLiteral("Feedlark: %1 is larger than %2 MB")
                              .arg(source)
                              .arg(feedfile::kMaxFeedSize >> 20));
        return kUnreadable;
    }
    const headlines::FeedHeadlines feed = headlines::readFeed(contents.bytes, address);
    const QString time = headlines::timeOfDay(QTime::currentTime(), QLocale());
    printLine(stdout, headlines::updatedAtCaption(time, feed) + u'\t' + feed.channelLink);
    for (const headlines::Headline& item : feed.items)
        printLine(stdout, item.caption + u'\t' + item.link);
    if (!feed.isFeed) {
        printLine(stderr, QStringLiteral("Feedlark: %1 is no news feed (RSS or Atom)").arg(source));
        return kNotAFeed;
    }
    return kFeed;
}

}  // namespace

std::optional<int> runWithoutWindow(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A news ticker: the headlines of a news feed run through a strip "
                       "above the task bar."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption headlinesOption(
        QStringLiteral("headlines"),
        QStringLiteral("Print the labels that the feed at <source> (a file, or an http, https "
                       "or ftp address) gives, one a line: caption, tab, link. Exits 0 for a "
                       "feed, 1 for a source that is no feed, 2 when it cannot be read."),
        QStringLiteral("source"));
    parser.addOption(headlinesOption);
    const QCommandLineOption autostartOption(
        QStringLiteral("autostart"),
        QStringLiteral("Start Feedlark with the desktop session (on) or no longer (off)."),
        QStringLiteral("on|off"));
    parser.addOption(autostartOption);
    const QCommandLineOption importOption(
        QStringLiteral("import-opml"),
        QStringLiteral("Add the feeds of an OPML file (- for standard input) to the news "
                       "sources. Exits 2 when it is no usable OPML file."),
        QStringLiteral("file"));
    parser.addOption(importOption);
    const QCommandLineOption exportOption(
        QStringLiteral("export-opml"),
        QStringLiteral("Write the news sources as an OPML file (- for standard output)."),
        QStringLiteral("file"));
    parser.addOption(exportOption);

    // Options that Qt itself takes (-platform, -display) are left to the ticker.
    const bool understood = parser.parse(arguments);
    const bool windowless = parser.isSet(help) || parser.isSet(version) ||
                            parser.isSet(headlinesOption) || parser.isSet(autostartOption) ||
                            parser.isSet(importOption) || parser.isSet(exportOption);
    if (!windowless)
        return std::nullopt;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Feedlark"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(buildsettings::kProgramVersion));
    if (!understood) {
        printLine(stderr, QStringLiteral("Feedlark: ") + parser.errorText());
        return kUnreadable;
    }
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        printLine(stdout, QStringLiteral("Feedlark ") + QCoreApplication::applicationVersion());
        return 0;
    }
    if (parser.isSet(autostartOption))
        return autostartcommand::run(parser.value(autostartOption));
    if (parser.isSet(importOption) || parser.isSet(exportOption)) {
        // No event loop runs here to report changes of the file, so the store
        // looks at the file at every read.
        ProfileStore store(false);
        const Settings settings(
            store, (programfolder::find() + QStringLiteral("/settings.dat")).toStdString());
        return parser.isSet(importOption)
                   ? opmlcommand::importFrom(settings, parser.value(importOption))
                   : opmlcommand::exportTo(settings, parser.value(exportOption));
    }
    return printHeadlines(parser.value(headlinesOption));
}

}  // namespace commandline
