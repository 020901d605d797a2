// Downloads one URL as the ticker does, on its event loop, while a scroll
// timer wakes every 10 ms, as the ticker's scroll does at its fastest, and
// prints the seconds it took, the timer's ticks, the longest gap between two
// of them (while the bytes arrive), the time from the last tick to the end
// (which holds the commit of the file: its sync to disk and the rename) and
// the process's peak resident memory. Driven by download-throughput.py.
//
//     bench_download TARGET-FILE URL [--conditional]
//
// --conditional: as the feeds are fetched, with the validators kept beside
// the target sent back.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "app/ScrollTimer.h"
#include "net/FileDownload.h"

int main(int argc, char** argv) {
    const bool conditional = argc == 4 && qstrcmp(argv[3], "--conditional") == 0;
    if (argc != 3 && !conditional) {
        std::fprintf(stderr, "usage: %s TARGET-FILE URL [--conditional]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int ticks = 0;
    qint64 lastTickNs = 0;
    qint64 longestGapNs = 0;
    QElapsedTimer clock;
    ScrollTimer scrollTimer([] { return std::optional<int>(1); },
                            [&](int) {
                                ++ticks;
                                const qint64 now = clock.nsecsElapsed();
                                longestGapNs = std::max(longestGapNs, now - lastTickNs);
                                lastTickNs = now;
                            });
    FileDownload download;
    bool complete = false;
    QObject::connect(&download, &FileDownload::finished, &app, [&](bool done) {
        complete = done;
        QCoreApplication::quit();
    });
    clock.start();
    scrollTimer.start();
    DownloadOptions options;
    options.conditional = conditional;
    if (!download.start(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), options))
        return 1;
    QApplication::exec();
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
