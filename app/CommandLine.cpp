/*
 * Turns the command line into one Request and carries out what needs no window. parse() only
 * decides and prints nothing; runWithoutWindow() reports, runs the command and gives the exit
 * code, or nullopt when the strip should start. Help, version and autostart are handled here,
 * while the headline and OPML commands go to the reader that the caller passes in.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "BuildSettings.h"
#include "app/AutostartCommand.h"
#include "platform/DesktopSession.h"
#include "platform/ProgramFolder.h"

namespace commandline {
namespace {

// A command line that asks for nothing we know.
constexpr int kWrongCommandLine = 2;
// The strip was asked for, but there is no desktop session to show it in.
constexpr int kNoDesktop = 1;

// Printed after a wrong command line; --help prints the parser's own text. A new option has to be
// added here by hand as well as in Options.
constexpr const char* kUsage =
    "Usage: Feedlark [--headlines [--new] [source] | --autostart on|off | --import-opml FILE | "
    "--export-opml FILE | --help | --version]";

// The temporary byte array lives until the end of the statement, so the pointer stays valid for
// fputs().
void printLine(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().append('\n').constData(), stream);
}

// `parser` has to be declared first: members are initialised in order of declaration, and the help
// and version options come from calls on it. Those two are registered by these calls, the others
// in the constructor.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    // Has no value name and so takes no value: the source is a positional argument and may be left
    // out.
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
    // The value name makes a value compulsory, so a bare --autostart fails in the parser.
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

}  // namespace

// `arguments` starts with the program's name, which the parser skips. The checks run in a fixed
// order and the first match wins: `--version --autostart on` gives Version.
Request parse(const QStringList& arguments) {
    // --headlines=<source> is the same as --headlines <source>.
    QStringList split;
    for (const QString& argument : arguments) {
        // The parser refuses a value for an option that takes none, so `--headlines=a.xml` is
        // split into `--headlines` and `a.xml`; 12 is the length of the prefix.
        if (argument.startsWith(QLatin1String("--headlines="))) {
            split << QStringLiteral("--headlines") << argument.mid(12);
            continue;
        }
        split << argument;
    }
    Options options;
    QCommandLineParser& parser = options.parser;
    // Unlike process(), parse() leaves an error to the caller and does not end the program.
    if (!parser.parse(split))
        return {Request::Command::Wrong, parser.errorText()};
    const QStringList positional = parser.positionalArguments();
    const bool headlines = parser.isSet(options.headlines);
    // One source may follow --headlines, and nothing may stand alone otherwise. This comes before
    // the help check, so `--help x` is refused too.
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
    // --new by itself and --new beside a source both end here.
    if (parser.isSet(options.onlyNew) && (!headlines || !positional.isEmpty()))
        return {Request::Command::Wrong,
                QStringLiteral("--new goes with --headlines without a source.")};
    if (headlines)
        return {parser.isSet(options.onlyNew) ? Request::Command::NewHeadlines
                                              : Request::Command::Headlines,
                positional.value(0)};
    return {};
}

// These are the commands that runWithoutWindow() hands to `runReader`. A new one of that kind has
// to be added to the list, or the default answers false.
bool readsFeedsOrOpml(Request::Command command) {
    switch (command) {
        case Request::Command::Headlines:
        case Request::Command::NewHeadlines:
        case Request::Command::ImportOpml:
        case Request::Command::ExportOpml:
            return true;
        default:
            return false;
    }
}

// A wrong command line and the strip are settled before a QCoreApplication is made. Qt allows one
// application object at a time, so after nullopt the caller is still free to make its own.
std::optional<int> runWithoutWindow(int argc, char* argv[], const ReaderCommand& runReader,
                                    const QString& folder) {
    QStringList arguments;
    // There is no application object yet to ask for the arguments, so argv is decoded here from
    // the local encoding.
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

    // Needed from here on: the help text, the version and the path for autostart are taken from
    // the application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Feedlark"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(buildsettings::kProgramVersion));
    switch (request.command) {
        case Request::Command::Help:
            // The Options that parse() used are gone by now, so a fresh one supplies the text.
            std::fputs(Options().parser.helpText().toUtf8().constData(), stdout);
            return 0;
        case Request::Command::Version:
            printLine(stdout, QStringLiteral("Feedlark ") + QCoreApplication::applicationVersion());
            return 0;
        case Request::Command::Autostart:
            return autostartcommand::run(request.value);
        default:
            break;
    }
    // A folder given by the caller goes before the search.
    const QString programFolder = folder.isEmpty() ? programfolder::find() : folder;
    // An import may be the first thing a new user does: the data folder is
    // made for it.
    if (request.command == Request::Command::ImportOpml) {
        // An empty text means success; otherwise the import ends here, before the reader runs.
        if (const QString problem = programfolder::make(programFolder); !problem.isEmpty()) {
            printLine(stderr, QStringLiteral("Feedlark: cannot make the data folder %1: %2")
                                  .arg(programFolder, problem));
            return 1;
        }
    }
    // The reader's result becomes the exit code.
    return runReader(request, programFolder);
}

}  // namespace commandline
