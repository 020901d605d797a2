#pragma once

#include <QObject>
#include <functional>

// Changes of the machine's network, such as the return of the connection
// after the machine wakes from sleep.
namespace networkwatch {

// Calls `reconnected` whenever the network comes up, for as long as `context`
// lives. Without a source of such news from the system, it never calls.
void onReconnect(QObject* context, std::function<void()> reconnected);

}  // namespace networkwatch
