// feedlark-worker: the short-lived helper that the strip starts for the work
// that reads what servers send (downloads, feeds, OPML), so that the strip
// itself links neither libcurl, OpenSSL nor libxml2. The first argument names
// the mode; each mode reads its own arguments and standard input.
#include <cstdio>
#include <cstring>

#include "options/OpmlWorkerMessages.h"
#include "worker/CommandMode.h"
#include "worker/FeedsMode.h"
#include "worker/OpmlModes.h"
#include "worker/UpdateMode.h"

namespace {

struct Mode {
    const char* name;
    int (*run)(int argc, char* argv[]);
};

constexpr Mode kModes[] = {
    {"command", commandmode::run},
    {"feeds", feedsmode::run},
    {"update", updatemode::run},
    {opmlworker::kReadMode, opmlmodes::read},
    {opmlworker::kWriteMode, opmlmodes::write},
};

constexpr int kWrongCommandLine = 2;

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2) {
        for (const Mode& mode : kModes) {
            if (std::strcmp(argv[1], mode.name) == 0)
                return mode.run(argc, argv);
        }
    }
    std::fputs("feedlark-worker: started by Feedlark alone; modes:", stderr);
    for (const Mode& mode : kModes)
        std::fprintf(stderr, " %s", mode.name);
    std::fputs("\n", stderr);
    return kWrongCommandLine;
}
