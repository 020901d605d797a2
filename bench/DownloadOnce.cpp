// Downloads one URL with DownloadAFile while a 10 ms timer ticks, as the
// ticker's scroll timer does at start-up, and prints the seconds it took, the
// timer's ticks and the process's peak resident memory. Driven by
// download-throughput.py.
//
//     bench_download TARGET-FILE URL

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "net/Download.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TARGET-FILE URL\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int ticks = 0;
    QTimer scrollTimer;
    scrollTimer.setInterval(10);
    scrollTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scrollTimer, &QTimer::timeout, [&ticks] { ++ticks; });
    scrollTimer.start();

    QElapsedTimer clock;
    clock.start();
    const bool complete =
        DownloadAFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("complete=%d seconds=%.4f ticks=%d peak_rss_kib=%ld\n", complete ? 1 : 0, seconds,
                ticks, usage.ru_maxrss);
    return complete ? 0 : 1;
}
