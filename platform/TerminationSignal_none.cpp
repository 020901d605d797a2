#include "platform/TerminationSignal.h"

namespace terminationsignal {

// Without such a signal, the program ends as it always does.
void onTerminate(QObject*, std::function<void()>) {}

}  // namespace terminationsignal
