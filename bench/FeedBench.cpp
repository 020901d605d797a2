// Reading feeds into headlines: ordinary feeds of 1 MB and 10 MB, one of 1 MB
// whose titles hold HTML named references (&nbsp;, &eacute;), as many real
// feeds' do, and hostile inputs of 1 MB, which must cost no more than about
// three times the ordinary one.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "feed/FeedReading.h"

namespace {

// A time of day for the item numbered `n`, as RSS dates write it.
QByteArray clock(int n) {
    return QByteArray::number(10 + n / 3600 % 14) + ':' + QByteArray::number(10 + n / 60 % 50) +
           ':' + QByteArray::number(10 + n % 50);
}

// `titleWords` stand in each title after its number; each item has a guid and
// a date, as real ones do.
QByteArray feedOfSize(qsizetype bytes,
                      const QByteArray& titleWords = " with some words &amp; an entity") {
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<rss><channel><title>Bench</title>\r\n";
    for (int n = 0; text.size() < bytes; ++n) {
        const QByteArray number = QByteArray::number(n);
        text += "<item>\r\n<title>Headline " + number + titleWords +
                "</title>\r\n"
                "<link>https://example.com/news/" +
                number +
                "?a=1&amp;b=2</link>\r\n"
                "<description>&lt;p&gt;A description of the story, with markup and a few more "
                "words to make it as long as real ones are.&lt;/p&gt;</description>\r\n"
                "<guid isPermaLink=\"false\">news-" +
                number + "</guid>\r\n<pubDate>Mon, 01 Jan 2024 " + clock(n) +
                " GMT</pubDate>\r\n</item>\r\n";
    }
    return text + "</channel></rss>\r\n";
}

QByteArray wrapped(const QByteArray& inside) {
    return "<rss><channel><title>Bench</title>" + inside + "</channel></rss>";
}

QByteArray hostile(int kind) {
    constexpr qsizetype kSize = 1 << 20;
    switch (kind) {
        case 0:  // bare ampersands
            return wrapped("<item><title>" + QByteArray(kSize, '&') + "</title></item>");
        case 1:  // one title of a megabyte
            return wrapped("<item><title>" + QByteArray("word ").repeated(kSize / 5) +
                           "</title></item>");
        case 2:  // 50,000 empty items
            return wrapped(QByteArray("<item></item>").repeated(50000) +
                           QByteArray(kSize - 650000, ' '));
        case 3:  // deep nesting
            return wrapped(QByteArray("<a>").repeated(kSize / 3));
        case 4:  // a long run of "<"
            return wrapped("<item><title>" + QByteArray(kSize, '<') + "</title></item>");
        case 5:  // markup that keeps the parser finding faults
            return wrapped("<item><title>x</title>" + QByteArray("</b>").repeated(kSize / 4) +
                           "</item>");
        default:  // HTML named references, each one handed to the parser by name
            return wrapped("<item><title>" + QByteArray("&nbsp;&eacute;").repeated(kSize / 14) +
                           "</title></item>");
    }
}

void BM_ReadFeed(benchmark::State& state) {
    const QByteArray text = feedOfSize(state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(headlines::readFeed(text).items.size());
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadFeed)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_ReadFeedWithHtmlNames(benchmark::State& state) {
    const QByteArray text = feedOfSize(1 << 20, "&nbsp;with some words &eacute;t&eacute;");
    for (auto _ : state)
        benchmark::DoNotOptimize(headlines::readFeed(text).items.size());
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadFeedWithHtmlNames)->Unit(benchmark::kMillisecond);

void BM_ReadHostileFeed(benchmark::State& state) {
    const QByteArray text = hostile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(headlines::readFeed(text).items.size());
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadHostileFeed)
    ->ArgName("ampersands_title_items_nesting_lessthans_endtags_names")
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond);

}  // namespace
