#include "feed/FeedEncoding.h"

#include <QStringDecoder>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "feed/CharacterRules.h"
#include "feed/Utf8.h"

namespace feedencoding {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

using characterrules::fromWindows1252;

void appendUtf8(QByteArray& out, char32_t c) {
    // Of the characters that XML forbids, a control character shows as a
    // browser shows it (white space as a blank, the rest as nothing), the
    // others as what they are: not text.
    if (!characterrules::isXmlCharacter(c)) {
        if (characterrules::isInvisibleControl(c))
            return;
        c = c < 0x20 ? u' ' : kReplacement;
    }
    if (c < 0x80) {
        out.append(char(c));
        return;
    }
    char bytes[4];
    out.append(bytes, utf8::write(c, bytes) - bytes);
}

// The length of the well-formed UTF-8 sequence at `pos`, or 0 when the byte
// there does not start one (overlong forms and surrogates included).
int utf8SequenceLength(QByteArrayView bytes, qsizetype pos) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(pos);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (pos + length > bytes.size())
        return 0;
    if (at(pos + 1) < low || at(pos + 1) > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if ((at(pos + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool isPlainAscii(unsigned char byte) {
    return (byte >= 0x20 && byte < 0x80) || byte == '\t' || byte == '\n' || byte == '\r';
}

// Where the run of plain ASCII text (no control characters but blanks) that
// starts at `pos` ends. Most of a feed is such text: it is looked at eight
// bytes at a time.
qsizetype plainAsciiEnd(const char* data, qsizetype pos, qsizetype size) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::uint64_t kBlanks = 0x2020202020202020u;
    while (pos + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + pos, sizeof word);
        // A byte of 0x80 or more has its high bit set, one under 0x20 sets
        // it when 0x20 is taken away.
        const std::uint64_t flagged = (word | (word - kBlanks)) & kHighBits;
        if (flagged == 0) {
            pos += 8;
            continue;
        }
        // The first flagged byte is one to look at (a borrow can flag only
        // the bytes after it); a tab or line end goes on.
        if constexpr (std::endian::native == std::endian::little)
            pos += std::countr_zero(flagged) / 8;
        else
            pos += std::countl_zero(flagged) / 8;
        if (!isPlainAscii(static_cast<unsigned char>(data[pos])))
            return pos;
        ++pos;
    }
    while (pos < size && isPlainAscii(static_cast<unsigned char>(data[pos])))
        ++pos;
    return pos;
}

// Written by hand because Qt's decoder can replace a bad byte only with
// U+FFFD, while an undeclared feed's stray byte is almost always windows-1252.
// Clean text, the usual case, is not copied.
QByteArrayView fromUtf8(QByteArrayView bytes, bool declared, QByteArray& out) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype kept = 0;  // bytes from here on are still to be copied into `out`
    bool copying = false;
    const auto replace = [&](qsizetype pos, qsizetype length, char32_t c) {
        if (!copying) {
            out.clear();
            out.reserve(size + 16);
            copying = true;
        }
        out.append(data + kept, pos - kept);
        appendUtf8(out, c);
        kept = pos + length;
    };
    qsizetype pos = 0;
    while (true) {
        pos = plainAsciiEnd(data, pos, size);
        if (pos == size)
            break;
        const auto byte = static_cast<unsigned char>(data[pos]);
        if (byte < 0x80) {
            replace(pos, 1, byte);  // a control character
            ++pos;
            continue;
        }
        const int length = utf8SequenceLength(bytes, pos);
        if (length == 0) {
            replace(pos, 1, declared ? kReplacement : fromWindows1252(byte));
            ++pos;
            continue;
        }
        // Four-byte sequences (U+10000 and up) and the rest are all XML characters,
        // except U+FFFE and U+FFFF.
        if (length == 3 && byte == 0xEF && static_cast<unsigned char>(data[pos + 1]) == 0xBF &&
            static_cast<unsigned char>(data[pos + 2]) >= 0xBE)
            replace(pos, 3, kReplacement);
        pos += length;
    }
    if (!copying)
        return bytes;
    out.append(data + kept, size - kept);
    return out;
}

QByteArray fromWindows1252(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char byte : bytes)
        appendUtf8(out, fromWindows1252(static_cast<unsigned char>(byte)));
    return out;
}

QByteArray fromText(QStringView text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            appendUtf8(out, c.unicode());  // a lone surrogate becomes U+FFFD there
        }
    }
    return out;
}

QByteArray decodedBy(QStringDecoder decoder, QByteArrayView bytes) {
    const QString text = decoder.decode(bytes);
    return fromText(text);
}

QByteArrayView kept(QByteArray& storage, QByteArray decoded) {
    storage = std::move(decoded);
    return storage;
}

// The encoding named in an XML declaration near the start of the bytes, in lower case.
QByteArray declaredEncoding(QByteArrayView bytes) {
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 1024));
    const qsizetype declaration = head.indexOf("<?xml");
    if (declaration < 0)
        return {};
    const qsizetype close = head.indexOf("?>", declaration);
    const QByteArrayView inside =
        head.sliced(declaration, (close < 0 ? head.size() : close) - declaration);
    const qsizetype name = inside.indexOf("encoding");
    if (name < 0)
        return {};
    qsizetype pos = name + 8;
    while (pos < inside.size() && (inside[pos] == ' ' || inside[pos] == '=' || inside[pos] == '\t'))
        ++pos;
    if (pos >= inside.size() || (inside[pos] != '"' && inside[pos] != '\''))
        return {};
    const qsizetype end = inside.indexOf(inside[pos], pos + 1);
    if (end < 0)
        return {};
    return inside.sliced(pos + 1, end - pos - 1).toByteArray().trimmed().toLower();
}

bool isWesternSingleByte(const QByteArray& name) {
    static const std::array<const char*, 9> kNames = {"iso-8859-1", "iso8859-1",    "latin1",
                                                      "latin-1",    "windows-1252", "cp1252",
                                                      "us-ascii",   "ascii",        "l1"};
    for (const char* known : kNames)
        if (name == known)
            return true;
    return false;
}

// Declared encodings whose bytes this decoder cannot read in a way that helps:
// without a mark UTF-32 and UTF-16 are guesses, CESU-8 writes surrogates.
bool cannotHonour(const QByteArray& name) {
    return name.startsWith("utf-32") || name.startsWith("utf32") || name.startsWith("ucs-4") ||
           name.startsWith("ucs4") || name.startsWith("utf-16") || name.startsWith("utf16") ||
           name.startsWith("ucs-2") || name == "cesu-8" || name == "cesu8" || name == "system" ||
           name == "locale";
}

}  // namespace

QByteArrayView toUtf8(QByteArrayView bytes, QByteArray& storage) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return fromUtf8(bytes.sliced(3), true, storage);
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return kept(storage, decodedBy(QStringDecoder(QStringDecoder::Utf32LE), bytes.sliced(4)));
    if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return kept(storage, decodedBy(QStringDecoder(QStringDecoder::Utf32BE), bytes.sliced(4)));
    if (bytes.startsWith("\xFF\xFE"))
        return kept(storage, decodedBy(QStringDecoder(QStringDecoder::Utf16LE), bytes.sliced(2)));
    if (bytes.startsWith("\xFE\xFF"))
        return kept(storage, decodedBy(QStringDecoder(QStringDecoder::Utf16BE), bytes.sliced(2)));
    // UTF-16 without a mark still shows its "<?" in the first four bytes.
    if (bytes.startsWith(QByteArrayView("<\0?\0", 4)))
        return kept(storage, decodedBy(QStringDecoder(QStringDecoder::Utf16LE), bytes));
    if (bytes.startsWith(QByteArrayView("\0<\0?", 4)))
        return kept(storage, decodedBy(QStringDecoder(QStringDecoder::Utf16BE), bytes));

    const QByteArray declared = declaredEncoding(bytes);
    if (declared == "utf-8" || declared == "utf8")
        return fromUtf8(bytes, true, storage);
    if (isWesternSingleByte(declared))
        return kept(storage, fromWindows1252(bytes));
    if (!declared.isEmpty() && !cannotHonour(declared)) {
        QStringDecoder named(declared.constData());
        if (named.isValid())
            return kept(storage, decodedBy(std::move(named), bytes));
    }
    return fromUtf8(bytes, false, storage);
}

}  // namespace feedencoding
