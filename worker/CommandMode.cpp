#include "worker/CommandMode.h"

#include <QString>
#include <cstdio>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlinesCommand.h"
#include "app/OpmlCommand.h"
#include "platform/ProfileStore.h"
#include "settings/Settings.h"

namespace commandmode {
namespace {

constexpr int kWrongCommandLine = 2;

int runReader(const commandline::Request& request, const QString& folder) {
    using Command = commandline::Request::Command;
    switch (request.command) {
        case Command::Headlines:
            return request.value.isEmpty() ? headlinescommand::printOwn(folder, false)
                                           : headlinescommand::printSource(request.value);
        case Command::NewHeadlines:
            return headlinescommand::printOwn(folder, true);
        case Command::ImportOpml:
        case Command::ExportOpml: {
            // No event loop runs here to report changes of the file, so the
            // store looks at the file at every read.
            ProfileStore store(false);
            const Settings settings(store,
                                    (folder + QStringLiteral("/settings.dat")).toStdString());
            return request.command == Command::ImportOpml
                       ? opmlcommand::importFrom(settings, request.value)
                       : opmlcommand::exportTo(settings, request.value);
        }
        default:
            return kWrongCommandLine;
    }
}

}  // namespace

int run(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("feedlark-worker: command needs the program folder\n", stderr);
        return kWrongCommandLine;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    // The program's command line, its name first, as the Feedlark executable had it.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    arguments.push_back(nullptr);
    int count = int(arguments.size()) - 1;
    const std::optional<int> exitCode =
        commandline::runWithoutWindow(count, arguments.data(), runReader, folder);
    // The ticker is the Feedlark executable's alone.
    return exitCode.value_or(kWrongCommandLine);
}

}  // namespace commandmode
