// Feeds any bytes to the feed reader: it must neither crash nor leave half a
// character in a caption or a link.
#include <QByteArrayView>
#include <QUrl>
#include <cstdint>
#include <cstdlib>

#include "feed/CaptionText.h"
#include "feed/FeedReading.h"

namespace {

void check(const QString& text) {
    if (!text.isValidUtf16() || text.size() > captiontext::kMaxCaptionLength)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const headlines::FeedHeadlines feed =
        headlines::readFeed(bytes, QUrl(QStringLiteral("https://feeds.example/dir/feed.xml")));
    check(feed.channelTitle.value_or(QString()));
    for (const headlines::Headline& item : feed.items) {
        check(item.caption);
        if (!item.link.isValidUtf16())
            std::abort();
    }
    return 0;
}
