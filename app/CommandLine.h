#pragma once

#include <QString>
#include <QStringList>
#include <functional>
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

// Whether the command reads feeds or OPML: the strip hands it to the worker
// executable, which links the readers.
bool readsFeedsOrOpml(Request::Command command);

// Runs a command that reads feeds or OPML, for the program folder `folder`
// (made already for an import); gives the exit code.
using ReaderCommand = std::function<int(const Request& request, const QString& folder)>;

// Runs a command that needs no window, or refuses the command line or a
// start without a desktop; nullopt when the ticker is to start. The commands
// that read feeds or OPML go to `runReader`, with `folder` as the program
// folder, or the one the program finds for itself when it is empty.
std::optional<int> runWithoutWindow(int argc, char* argv[], const ReaderCommand& runReader,
                                    const QString& folder = QString());

}  // namespace commandline
