#include "platform/TerminationSignal.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

namespace terminationsignal {
namespace {

// Written by the handler, read on the event loop: a signal handler may do
// little more than write() (the usual self-pipe).
int wakeSockets[2] = {-1, -1};

void handle(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeSockets[0], &byte, 1);
}

}  // namespace

void onTerminate(QObject* context, std::function<void()> beforeEnd) {
    if (wakeSockets[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeSockets[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [beforeEnd = std::move(beforeEnd)] {
                         beforeEnd();
                         // Ends as the signal ends a program without a handler.
                         std::signal(SIGTERM, SIG_DFL);
                         std::raise(SIGTERM);
                     });
    struct sigaction action {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace terminationsignal
