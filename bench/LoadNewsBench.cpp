// Building the label chain of a large feed: reading it and fitting every
// label to its caption.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "app/gui/frmmain.h"
#include "feed/FeedReading.h"
#include "platform/ProfileStore.h"
#include "settings/Settings.h"

namespace {

QByteArray feedWithItems(int items, int titleLength) {
    QByteArray text = "<rss><channel><title>Bench</title>\r\n";
    const QByteArray filler(titleLength, 'x');
    for (int n = 0; n < items; ++n) {
        const QByteArray number = QByteArray::number(n);
        text += "<item><title>Item " + number + " " + filler +
                "</title><link>https://example.com/" + number + "</link></item>\r\n";
    }
    return text + "</channel></rss>\r\n";
}

void BM_LoadNews(benchmark::State& state) {
    QTemporaryDir folder;
    ProfileStore store(true);
    const Settings settings(store, folder.filePath("settings.dat").toStdString());
    frmmain window(settings, folder.path());
    // The strip builds from a feed as its worker read it.
    window.setFeedText(
        {headlines::readFeed(feedWithItems(int(state.range(0)), int(state.range(1)))),
         feedfile::Contents::State::Read, QUrl(), QDateTime::currentDateTime(), QString()});
    for (auto _ : state)
        window.LoadNews();
}
BENCHMARK(BM_LoadNews)
    ->Args({200, 60})
    ->Args({20000, 60})
    ->Args({20000, 400})
    ->Args({20000, 500})  // a feed of 10 MB
    ->Unit(benchmark::kMillisecond);

}  // namespace
