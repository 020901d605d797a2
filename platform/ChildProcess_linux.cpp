#include "platform/ChildProcess.h"

#include <linux/close_range.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace childprocess {

void detachFromParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Marked close-on-exec rather than closed: the process starter's own
    // pipe, which tells it that the exec failed, must stay open until then.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
}

}  // namespace childprocess
