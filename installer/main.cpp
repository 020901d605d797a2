// The installer of program updates. Started without arguments by the
// program, which ends right after, it waits for the program to end, puts
// updates/Feedlark in place of Feedlark in its own folder and starts the new
// program. Whatever fails, the old program stays as it was.
#include <chrono>
#include <cstdio>
#include <exception>

#include "installer/ProcessWatch.h"
#include "installer/ProgramLaunch.h"
#include "installer/ProgramSwap.h"
#include "update/UpdateFileNames.h"

namespace {

constexpr std::chrono::seconds kWaitForProgramEnd{60};

int fail(const char* message) {
    std::fprintf(stderr, "iNstaller: %s\n", message);
    return 1;
}

int install() {
    const std::filesystem::path folder = processwatch::ownFolder();
    if (folder.empty())
        return fail("cannot find the program's folder");
    const std::filesystem::path program = folder / updatefiles::kProgram;
    if (!processwatch::waitUntilEnded(program, kWaitForProgramEnd))
        return fail("the program is still running; nothing was changed");

    switch (programswap::putNewProgramInPlace(folder)) {
        case programswap::Result::Done:
            break;
        case programswap::Result::NoNewProgram:
            return fail("there is no downloaded program to install");
        case programswap::Result::NotExecutable:
            return fail("the downloaded program was not accepted; nothing was changed");
        case programswap::Result::Failed:
            return fail("the new program could not be put in place; the old one stays");
    }
    if (!programlaunch::startDetached(program, folder))
        return fail("the new program is in place but could not be started");
    return 0;
}

}  // namespace

int main() {
    try {
        return install();
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}
