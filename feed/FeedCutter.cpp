#include "feed/FeedCutter.h"

namespace feedcutter {
namespace {

struct Marker {
    qsizetype tagStart = -1;      // the "<" of the start tag
    qsizetype contentStart = -1;  // just after its ">"
    bool found() const { return tagStart >= 0; }
};

bool isTagBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The first start tag `<name>` or `<name attributes...>` at or after `from`.
Marker findMarker(QStringView text, QStringView name, qsizetype from) {
    const qsizetype nameEnd = name.size() + 1;
    for (qsizetype pos = from;; pos += 1) {
        pos = text.indexOf(u'<', pos);
        if (pos < 0 || pos + nameEnd > text.size())
            return {};
        if (text.sliced(pos + 1, name.size()) != name)
            continue;
        if (pos + nameEnd == text.size())
            return {};
        const QChar next = text[pos + nameEnd];
        if (next == u'>')
            return {pos, pos + nameEnd + 1};
        if (isTagBlank(next)) {
            // A start tag cut off by the end of the text is no marker.
            const qsizetype close = text.indexOf(u'>', pos + nameEnd);
            return close < 0 ? Marker{} : Marker{pos, close + 1};
        }
    }
}

// The piece after the first `name` marker of `text`, up to its end tag, the
// next marker of the same name, or the end of `text`.
std::optional<QStringView> firstPiece(QStringView text, QStringView name, QStringView endTag) {
    const Marker start = findMarker(text, name, 0);
    if (!start.found())
        return std::nullopt;
    const QStringView rest = text.sliced(start.contentStart);
    qsizetype end = rest.indexOf(endTag);
    const Marker next = findMarker(rest, name, 0);
    if (next.found() && (end < 0 || next.tagStart < end))
        end = next.tagStart;
    return end < 0 ? rest : rest.first(end);
}

}  // namespace

FeedPieces cut(QStringView text) {
    FeedPieces pieces;
    pieces.channelTitle = firstPiece(text, u"title", u"</title>");

    std::vector<Marker> itemStarts;
    for (Marker m = findMarker(text, u"item", 0); m.found();
         m = findMarker(text, u"item", m.contentStart))
        itemStarts.push_back(m);

    const qsizetype headerEnd = itemStarts.empty() ? text.size() : itemStarts.front().tagStart;
    QStringView header = text.first(headerEnd);
    if (const qsizetype stray = header.indexOf(u"</item>"); stray >= 0)
        header = header.first(stray);
    pieces.headerLink = firstPiece(header, u"link", u"</link>");

    pieces.items.reserve(itemStarts.size());
    for (std::size_t i = 0; i < itemStarts.size(); ++i) {
        const qsizetype begin = itemStarts[i].contentStart;
        const qsizetype limit =
            i + 1 < itemStarts.size() ? itemStarts[i + 1].tagStart : text.size();
        QStringView item = text.sliced(begin, std::max<qsizetype>(limit - begin, 0));
        if (const qsizetype end = item.indexOf(u"</item>"); end >= 0)
            item = item.first(end);
        pieces.items.push_back({firstPiece(item, u"title", u"</title>"),
                                firstPiece(item, u"link", u"</link>"),
                                firstPiece(item, u"description", u"</description>")});
    }
    return pieces;
}

}  // namespace feedcutter
