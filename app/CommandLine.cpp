#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "BuildSettings.h"
#include "app/AutostartCommand.h"
#include "app/ChainBuilder.h"
#include "app/ChainMarks.h"
#include "app/FeedTransfer.h"
#include "app/HeadlineFilter.h"
#include "app/OpmlCommand.h"
#include "app/SeenStore.h"
#include "feed/FeedFile.h"
#include "net/Download.h"
#include "options/LastResults.h"
#include "options/ShownSources.h"
#include "platform/AddressPassword.h"
#include "platform/DesktopSession.h"
#include "platform/ProfileStore.h"
#include "platform/ProgramFolder.h"
#include "platform/WebAddress.h"
#include "settings/Settings.h"

namespace commandline {
namespace {

enum ExitCode { kFeed = 0, kNotAFeed = 1, kUnreadable = 2 };
// A command line that asks for nothing we know.
constexpr int kWrongCommandLine = 2;
constexpr int kNoDesktop = 1;

constexpr const char* kUsage =
    "Usage: Feedlark [--headlines [--new] [source] | --autostart on|off | --import-opml FILE | "
    "--export-opml FILE | --help | --version]";

void printLine(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().append('\n').constData(), stream);
}

bool isRemote(const QString& source) {
    return webaddress::isTransferScheme(webaddress::schemeOf(source).scheme);
}

struct Options {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption headlines{
        QStringLiteral("headlines"),
        QStringLiteral("Print the labels that the feed at [source] (a file, or an http, https "
                       "or ftp address) gives, one a line: caption, tab, link; without a "
                       "source, those the strip would show now from its cached feed, without "
                       "downloading, with a third column: new, read or empty. Exits 0 for a "
                       "feed, 1 for a source that is no feed, 2 when it cannot be read.")};
    QCommandLineOption onlyNew{
        QStringLiteral("new"),
        QStringLiteral("With --headlines and no source: print only the new headlines.")};
    QCommandLineOption autostart{
        QStringLiteral("autostart"),
        QStringLiteral("Start Feedlark with the desktop session (on) or no longer (off)."),
        QStringLiteral("on|off")};
    QCommandLineOption importOpml{
        QStringLiteral("import-opml"),
        QStringLiteral("Add the feeds of an OPML file (- for standard input) to the news "
                       "sources. Exits 2 when it is no usable OPML file."),
        QStringLiteral("file")};
    QCommandLineOption exportOpml{
        QStringLiteral("export-opml"),
        QStringLiteral("Write the news sources as an OPML file (- for standard output)."),
        QStringLiteral("file")};

    Options() {
        parser.setApplicationDescription(
            QStringLiteral("A news ticker: the headlines of a news feed run through a strip "
                           "above the task bar."));
        // "-platform" is one unknown option, not eight.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(headlines);
        parser.addOption(onlyNew);
        parser.addOption(autostart);
        parser.addOption(importOpml);
        parser.addOption(exportOpml);
        parser.addPositionalArgument(QStringLiteral("source"),
                                     QStringLiteral("The feed that --headlines reads."),
                                     QStringLiteral("[source]"));
    }
};

// How the strip marks the headlines of its own sources.
struct OwnMarks {
    const ReadingState& state;
    std::vector<QString> sourceAddresses;  // by source index, as the chain is built
    bool onlyNew = false;
    bool hideRead = false;
};

QString markText(chainmarks::Mark mark) {
    switch (mark) {
        case chainmarks::Mark::New:
            return QStringLiteral("new");
        case chainmarks::Mark::Read:
            return QStringLiteral("read");
        case chainmarks::Mark::None:
            break;
    }
    return {};
}

// What readText() gives: the feed to show, if any, and the exit code so far.
struct ReadText {
    std::optional<NewsFeed::Text> text;
    int exitCode = kFeed;
};

// The feed of the file at `path`, named `name` in messages, or the exit code
// of a file that cannot be read. `downloadedAt` is the time the feed was
// fetched, which the "Updated at" label shows, and `failure` why the last
// download failed, which it names after the time; a copy that cannot be read
// still gives that label when the failure is known.
ReadText readText(const QString& path, const QString& name, const QUrl& address,
                  const QDateTime& downloadedAt, const QString& failure = QString()) {
    const feedfile::Contents contents = feedfile::read(path);
    if (contents.state == feedfile::Contents::State::Unreadable) {
        printLine(stderr, contents.problem.isEmpty()
                              ? QStringLiteral("Feedlark: could not read %1").arg(name)
                              : QStringLiteral("Feedlark: %1 %2").arg(name, contents.problem));
        if (failure.isEmpty())
            return {std::nullopt, kUnreadable};
        return {NewsFeed::Text{{}, contents.state, address, {}, failure}, kUnreadable};
    }
    if (contents.state == feedfile::Contents::State::TooLarge) {
        printLine(stderr, QStringLiteral("Feedlark: %1 is larger than %2 MB")
                              .arg(name)
                              .arg(feedfile::kMaxFeedSize >> 20));
        return {std::nullopt, kUnreadable};
    }
    return {NewsFeed::Text{contents.bytes, contents.state, address, downloadedAt, failure}, kFeed};
}

// Prints one line per label of the chain of `texts` (named `names` in
// messages): its caption, a tab, and the address a click on it opens (empty
// when it opens none). Gives the exit code of the worst.
int printChain(std::span<const NewsFeed::Text> texts, const QStringList& names,
               const headlinefilter::Rules& rules, const OwnMarks* marks = nullptr) {
    const chainbuilder::Chain chain = chainbuilder::build(texts, 0, {}, rules);
    // Links resolved against an address with a password carry it along.
    for (const HeadlineChain::Label& label : chain.built.labels) {
        const QString line = label.caption + u'\t' + addresspassword::masked(label.link);
        if (!marks) {
            printLine(stdout, line);
            continue;
        }
        const chainmarks::Mark mark =
            chainmarks::markOf(label, marks->sourceAddresses, marks->state);
        if ((marks->onlyNew && mark != chainmarks::Mark::New) ||
            (marks->hideRead && mark == chainmarks::Mark::Read))
            continue;
        printLine(stdout, line + u'\t' + markText(mark));
    }
    int exitCode = kFeed;
    for (std::size_t i = 0; i < chain.sourceIsFeed.size(); ++i) {
        // A copy that could not be read has said so already.
        if (chain.sourceIsFeed[i] || texts[i].state == feedfile::Contents::State::Unreadable)
            continue;
        printLine(
            stderr,
            QStringLiteral("Feedlark: %1 is no news feed (RSS or Atom)").arg(names[qsizetype(i)]));
        exitCode = kNotAFeed;
    }
    return exitCode;
}

// The feed of one file, as it is: no rules of the reader apply to it.
int printFile(const QString& path, const QString& name, const QUrl& address) {
    const ReadText read = readText(path, name, address, QDateTime::currentDateTime());
    if (!read.text)
        return read.exitCode;
    return printChain({&*read.text, 1}, {name}, {});
}

// The feed at `source`. Touches no file of the program: a download goes to a
// temporary folder.
int printHeadlines(const QString& source) {
    if (!isRemote(source))
        return printFile(source, source, QUrl());
    QTemporaryDir downloads;
    const QString path = downloads.filePath(QStringLiteral("feed.xml"));
    const DownloadOptions options = feedtransfer::options();
    DownloadFailure failure{QStringLiteral("not saved"), QStringLiteral("no temporary folder")};
    if (!downloads.isValid() || !DownloadAFile(path, source, options, &failure)) {
        printLine(stderr,
                  QStringLiteral("Feedlark: could not download %1: %2 (%3)")
                      .arg(addresspassword::masked(source), failure.reason, failure.detail));
        return kUnreadable;
    }
    return printFile(path, addresspassword::masked(source), QUrl(source));
}

// What the strip shows now: the cached feed of each source shown, with the
// time it was downloaded and why its last download failed, under the
// reader's rules as the strip applies them, and how the strip marks each
// headline. Reads the program's files and writes none. Exits with the worst
// of the sources' codes.
int printOwnHeadlines(bool onlyNew) {
    const QString folder = programfolder::find();
    ProfileStore store(false);
    const Settings settings(store, (folder + QStringLiteral("/settings.dat")).toStdString());
    const lastresults::Results results = lastresults::read(lastresults::fileIn(folder));
    const ReadingState state = SeenStore::read(folder + QStringLiteral("/seen.dat"));
    int exitCode = kFeed;
    std::vector<NewsFeed::Text> texts;
    QStringList names;
    std::vector<QString> addresses;
    for (const shownsources::Source& source : shownsources::sources(settings)) {
        const QString feed = folder + u'/' + source.cacheName;
        ReadText read = readText(feed, feed, QUrl(source.address), QFileInfo(feed).lastModified(),
                                 lastresults::of(results, source.address).failure);
        exitCode = std::max(exitCode, read.exitCode);
        if (!read.text)
            continue;
        texts.push_back(*std::move(read.text));
        names << feed;
        addresses.push_back(source.address);
    }
    const OwnMarks marks{state, std::move(addresses), onlyNew,
                         settings.readBoolean(keys::HideRead)};
    return std::max(exitCode, printChain(texts, names, headlinefilter::rulesOf(settings), &marks));
}

}  // namespace

Request parse(const QStringList& arguments) {
    // --headlines=<source> is the same as --headlines <source>.
    QStringList split;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--headlines="))) {
            split << QStringLiteral("--headlines") << argument.mid(12);
            continue;
        }
        split << argument;
    }
    Options options;
    QCommandLineParser& parser = options.parser;
    if (!parser.parse(split))
        return {Request::Command::Wrong, parser.errorText()};
    const QStringList positional = parser.positionalArguments();
    const bool headlines = parser.isSet(options.headlines);
    if (positional.size() > (headlines ? 1 : 0))
        return {Request::Command::Wrong,
                QStringLiteral("Unexpected argument '%1'.").arg(positional.constLast())};
    if (parser.isSet(options.help) || parser.isSet(QStringLiteral("help-all")))
        return {Request::Command::Help, {}};
    if (parser.isSet(options.version))
        return {Request::Command::Version, {}};
    if (parser.isSet(options.autostart))
        return {Request::Command::Autostart, parser.value(options.autostart)};
    if (parser.isSet(options.importOpml))
        return {Request::Command::ImportOpml, parser.value(options.importOpml)};
    if (parser.isSet(options.exportOpml))
        return {Request::Command::ExportOpml, parser.value(options.exportOpml)};
    if (parser.isSet(options.onlyNew) && (!headlines || !positional.isEmpty()))
        return {Request::Command::Wrong,
                QStringLiteral("--new goes with --headlines without a source.")};
    if (headlines)
        return {parser.isSet(options.onlyNew) ? Request::Command::NewHeadlines
                                              : Request::Command::Headlines,
                positional.value(0)};
    return {};
}

std::optional<int> runWithoutWindow(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Request request = parse(arguments);
    switch (request.command) {
        case Request::Command::Wrong:
            printLine(stderr, QStringLiteral("Feedlark: ") + request.value);
            printLine(stderr, QString::fromLatin1(kUsage));
            return kWrongCommandLine;
        case Request::Command::Ticker:
            if (desktopsession::available())
                return std::nullopt;
            printLine(stderr, QStringLiteral("Feedlark: the news strip needs a desktop session "
                                             "(neither DISPLAY nor WAYLAND_DISPLAY is set)"));
            return kNoDesktop;
        default:
            break;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Feedlark"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(buildsettings::kProgramVersion));
    switch (request.command) {
        case Request::Command::Help:
            std::fputs(Options().parser.helpText().toUtf8().constData(), stdout);
            return 0;
        case Request::Command::Version:
            printLine(stdout, QStringLiteral("Feedlark ") + QCoreApplication::applicationVersion());
            return 0;
        case Request::Command::Autostart:
            return autostartcommand::run(request.value);
        case Request::Command::ImportOpml:
        case Request::Command::ExportOpml: {
            // An import may be the first thing a new user does: the data
            // folder is made for it.
            const QString folder = programfolder::find();
            const bool importing = request.command == Request::Command::ImportOpml;
            if (const QString problem = importing ? programfolder::make(folder) : QString();
                !problem.isEmpty()) {
                printLine(stderr, QStringLiteral("Feedlark: cannot make the data folder %1: %2")
                                      .arg(folder, problem));
                return 1;
            }
            // No event loop runs here to report changes of the file, so the
            // store looks at the file at every read.
            ProfileStore store(false);
            const Settings settings(store,
                                    (folder + QStringLiteral("/settings.dat")).toStdString());
            return importing ? opmlcommand::importFrom(settings, request.value)
                             : opmlcommand::exportTo(settings, request.value);
        }
        case Request::Command::NewHeadlines:
            return printOwnHeadlines(true);
        default:
            return request.value.isEmpty() ? printOwnHeadlines(false)
                                           : printHeadlines(request.value);
    }
}

}  // namespace commandline
