// Feeds any bytes to the feed reader: it must neither crash nor leave half a
// character in a caption or a link.
#include <QByteArrayView>
#include <QUrl>
#include <cstdint>
#include <cstdlib>

#include "feed/FeedReading.h"

namespace {

bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

void check(const QString& text) {
    if (hasLoneSurrogate(text) || text.size() > 254)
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
        if (hasLoneSurrogate(item.link))
            std::abort();
    }
    return 0;
}
