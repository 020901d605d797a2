// Building the label chain of a large feed: cutting, decoding and fitting
// every label to its caption.
#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include "app/frmmain.h"
#include "platform/ProfileStore.h"
#include "settings/Settings.h"

namespace {

QString feedWithItems(int items, int titleLength) {
    QString text = QStringLiteral("<rss><channel><title>Bench</title>\r\n");
    const QString filler(titleLength, QLatin1Char('x'));
    for (int n = 0; n < items; ++n)
        text += QStringLiteral(
                    "<item><title>Item %1 %2</title><link>https://example.com/%1</link></item>\r\n")
                    .arg(n)
                    .arg(filler);
    return text + QStringLiteral("</channel></rss>\r\n");
}

void BM_LoadNews(benchmark::State& state) {
    QTemporaryDir folder;
    ProfileStore store(true);
    const Settings settings(store, folder.filePath("settings.dat").toStdString());
    frmmain window(settings, folder.path());
    window.setFeedText(feedWithItems(int(state.range(0)), int(state.range(1))), true);
    for (auto _ : state)
        window.LoadNews();
}
BENCHMARK(BM_LoadNews)
    ->Args({200, 60})
    ->Args({20000, 60})
    ->Args({20000, 400})
    ->Unit(benchmark::kMillisecond);

}  // namespace
