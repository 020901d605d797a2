#include "platform/ChildProcess.h"

namespace childprocess {

// Without Linux's calls the child lives on as a process of its own and keeps
// the files that were opened without close-on-exec.
void detachFromParent() {}

}  // namespace childprocess
