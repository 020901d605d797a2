// Cutting a feed into headlines, for feeds of 1 MB and 10 MB: the cost must
// grow linearly with the text.
#include <benchmark/benchmark.h>

#include <QString>

#include "feed/FeedCutter.h"
#include "feed/HeadlineCaptions.h"

namespace {

QString feedOfSize(qsizetype bytes) {
    QString text =
        QStringLiteral("<?xml version=\"1.0\"?>\r\n<rss><channel><title>Bench</title>\r\n");
    for (int n = 0; text.size() < bytes; ++n) {
        text +=
            QStringLiteral(
                "<item>\r\n<title>Headline %1 with some words &amp; an entity</title>\r\n"
                "<link>https://example.com/news/%1?a=1&amp;b=2</link>\r\n"
                "<description>&lt;p&gt;A description of the story, with markup and a few more "
                "words to make it as long as real ones are.&lt;/p&gt;</description>\r\n</item>\r\n")
                .arg(n);
    }
    return text + QStringLiteral("</channel></rss>\r\n");
}

void BM_CutFeed(benchmark::State& state) {
    const QString text = feedOfSize(state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(feedcutter::cut(text).items.size());
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_CutFeed)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_HeadlinesFromFeed(benchmark::State& state) {
    const QString text = feedOfSize(state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(headlines::fromFeedText(text).items.size());
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_HeadlinesFromFeed)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
