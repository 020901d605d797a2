#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The commands that Feedlark takes on its command line. Those that serve
// scripts and the session (--headlines, --autostart, --import-opml,
// --export-opml, --help, --version) run
// without a window and return the program's exit code; without them the
// ticker starts.
namespace commandline {

// What a command line asks for.
struct Request {
    enum class Command {
        Ticker,
        Help,
        Version,
        Headlines,
        NewHeadlines,  // --headlines --new
        Autostart,
        ImportOpml,
        ExportOpml,
        Wrong
    };
    Command command = Command::Ticker;
    // The source of --headlines (empty: the program's own feed), the choice
    // of --autostart, the file of an OPML command, or what is wrong with the
    // command line.
    QString value;
};

// `arguments` as main() has them, the program's name first.
Request parse(const QStringList& arguments);

// Runs a command that needs no window, or refuses the command line or a
// start without a desktop; nullopt when the ticker is to start.
std::optional<int> runWithoutWindow(int argc, char* argv[]);

}  // namespace commandline
