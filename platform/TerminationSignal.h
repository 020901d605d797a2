#pragma once

#include <functional>

class QObject;

// The session ends a program with SIGTERM. Without a handler that ends it at
// once; with one, `beforeEnd` runs first, on the event loop of `context`,
// and the program then ends just as the signal would have ended it. Only
// for what must not be lost, and is quick to write.
namespace terminationsignal {

void onTerminate(QObject* context, std::function<void()> beforeEnd);

}  // namespace terminationsignal
