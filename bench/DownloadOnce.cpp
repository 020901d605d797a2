// Downloads one URL with DownloadAFile while the scroll timer ticks every
// 10 ms on its own thread, as the ticker's scroll does on X11 at its fastest
// (it runs only while the event loop sleeps), and prints the seconds it took,
// the timer's ticks, the longest gap between two of them (while the bytes
// arrive), the time from the last tick to the return (which holds the commit
// of the file: its sync to disk and the rename) and the process's peak
// resident memory. Driven by download-throughput.py.
//
//     bench_download TARGET-FILE URL

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "app/ScrollTimer.h"
#include "net/Download.h"
#include "platform/EventLoopLock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TARGET-FILE URL\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!eventlooplock::install()) {
        std::fprintf(stderr, "the event loop is not GLib's: the scroll cannot wake on its own\n");
        return 2;
    }
    // Written on the scroll's thread, read here once it is done: the event
    // loop lock orders the two.
    int ticks = 0;
    qint64 lastTickNs = 0;
    qint64 longestGapNs = 0;
    QElapsedTimer clock;
    ScrollTimer scrollTimer([](ScrollTimer::Thread) { return std::optional<int>(1); },
                            [&](int, ScrollTimer::Thread) {
                                ++ticks;
                                const qint64 now = clock.nsecsElapsed();
                                longestGapNs = std::max(longestGapNs, now - lastTickNs);
                                lastTickNs = now;
                            });
    scrollTimer.wakeOnOwnThread();
    clock.start();
    scrollTimer.start();
    const bool complete =
        DownloadAFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    scrollTimer.stop();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const qint64 lastStretchNs = clock.nsecsElapsed() - lastTickNs;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "complete=%d seconds=%.4f ticks=%d longest_gap_ms=%.1f last_stretch_ms=%.1f "
        "peak_rss_kib=%ld\n",
        complete ? 1 : 0, seconds, ticks, double(longestGapNs) / 1e6, double(lastStretchNs) / 1e6,
        usage.ru_maxrss);
    return complete ? 0 : 1;
}
