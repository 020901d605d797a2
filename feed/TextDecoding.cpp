/*
 * Turns raw feed markup into display text by running small passes one after another. decodeMarkup
 * splits its input at CDATA sections, copies their content as it is and sends the stretches
 * between them through appendDecodedEntities, which asks decodeReference about each "&" it meets.
 * caption, link and summary combine these passes, and their order matters, since an escaped tag
 * can be recognised only once it is decoded.
 */
#include "feed/TextDecoding.h"

namespace textdecoding {
namespace {

constexpr QStringView kCdataOpen = u"<![CDATA[";
constexpr QStringView kCdataClose = u"]]>";

// Zero, surrogates and values above 0x10FFFF are refused, so that such a reference stays as
// written.
bool isValidCodePoint(char32_t c) {
    return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Decodes the reference at `text[pos]` (an "&") into `out`; returns its length,
// or 0 when it is not a reference we decode.
qsizetype decodeReference(QStringView text, qsizetype pos, QString& out) {
    const qsizetype semicolon = text.indexOf(u';', pos + 1);
    // Allows at most eleven characters between "&" and ";", so an "&" in running text is not
    // paired with a distant semicolon.
    if (semicolon < 0 || semicolon - pos > 12)
        return 0;
    const QStringView name = text.sliced(pos + 1, semicolon - pos - 1);
    static constexpr std::pair<QStringView, QChar> kNamed[] = {
        {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''}};
    for (const auto& [entity, character] : kNamed) {
        if (name == entity) {
            out.append(character);
            return semicolon - pos + 1;
        }
    }
    // Also guarantees that name[1] exists for the test below.
    if (name.size() < 2 || name[0] != u'#')
        return 0;
    bool ok = false;
    const bool hex = name[1] == u'x' || name[1] == u'X';
    // "#x41" and "#65" both give 65; "#x" without digits leaves ok false.
    const uint value = hex ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
    if (!ok || !isValidCodePoint(value))
        return 0;
    const char32_t codePoint = value;
    out.append(QString::fromUcs4(&codePoint, 1));
    return semicolon - pos + 1;
}

void appendDecodedEntities(QStringView text, QString& out) {
    qsizetype start = 0;
    for (qsizetype amp = text.indexOf(u'&'); amp >= 0; amp = text.indexOf(u'&', amp + 1)) {
        out.append(text.sliced(start, amp - start));
        const qsizetype length = decodeReference(text, amp, out);
        if (length == 0)
            out.append(u'&');
        // Leaves amp on the last character consumed, because the loop searches on from amp + 1.
        // For "&lt;x" the length is 4, so amp goes from 0 to 3 and start becomes 4.
        amp += std::max<qsizetype>(length, 1) - 1;
        start = amp + 1;
    }
    out.append(text.sliced(start));
}

QString withoutTags(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0) {
            out.append(text.sliced(pos));
            break;
        }
        // The blank in place of a tag keeps words apart: "one<br>two" becomes "one two".
        out.append(text.sliced(pos, open - pos)).append(u' ');
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            break;
        pos = close + 1;
    }
    return out;
}

}  // namespace

QString decodeMarkup(QStringView raw) {
    QString out;
    out.reserve(raw.size());
    qsizetype pos = 0;
    while (pos < raw.size()) {
        const qsizetype open = raw.indexOf(kCdataOpen, pos);
        if (open < 0) {
            appendDecodedEntities(raw.sliced(pos), out);
            break;
        }
        appendDecodedEntities(raw.sliced(pos, open - pos), out);
        const qsizetype contentStart = open + kCdataOpen.size();
        const qsizetype close = raw.indexOf(kCdataClose, contentStart);
        // A section that is never closed runs to the end of the input.
        out.append(raw.sliced(contentStart, (close < 0 ? raw.size() : close) - contentStart));
        pos = close < 0 ? raw.size() : close + kCdataClose.size();
    }
    return out;
}

QString simplified(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control ||
            c == QChar::ReplacementCharacter) {
            // A blank is only noted here and written before the next visible character, so a run
            // becomes one blank and none is left at either end.
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank)
            out.append(u' ');
        pendingBlank = false;
        out.append(c);
    }
    return out;
}

QString caption(QStringView raw) {
    return simplified(decodeMarkup(raw));
}

QString link(QStringView raw) {
    return decodeMarkup(raw).trimmed();
}

// Decodes twice because feeds may escape twice: "&amp;amp;" is "&amp;" after the first pass and
// "&" after the second.
QString summary(QStringView raw, qsizetype maxLength) {
    // Descriptions often hold escaped HTML: decode it first, then drop the tags.
    QString text = simplified(decodeMarkup(withoutTags(decodeMarkup(raw))));
    if (text.size() <= maxLength)
        return text;
    // Leaves room for the ellipsis: with a limit of 120 at most 119 characters stay. If the last
    // blank lies before index 60, or there is none, the text is cut at 119, even inside a word.
    qsizetype cut = text.lastIndexOf(u' ', maxLength - 1);
    if (cut < maxLength / 2)
        cut = maxLength - 1;
    text.truncate(cut);
    return text + QChar(0x2026);
}

}  // namespace textdecoding
