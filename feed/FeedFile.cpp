#include "feed/FeedFile.h"

#include <QFile>
#include <QStringDecoder>
#include <array>

namespace feedfile {
namespace {

// windows-1252 for the bytes 0x80 to 0x9F; the rest is ISO-8859-1. Browsers
// read ISO-8859-1 declarations this way too, since feeds that say Latin-1
// often hold curly quotes from this range.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

std::optional<QString> decodeStrictly(QStringDecoder decoder, QByteArrayView bytes) {
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The encoding named in an XML declaration near the start of the text.
QByteArray declaredEncoding(const QByteArray& bytes) {
    const QByteArray head = bytes.left(1024);
    const qsizetype declaration = head.indexOf("<?xml");
    if (declaration < 0)
        return {};
    const qsizetype close = head.indexOf("?>", declaration);
    const QByteArray inside = head.mid(declaration, close < 0 ? -1 : close - declaration);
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
    return inside.mid(pos + 1, end - pos - 1).trimmed().toLower();
}

}  // namespace

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));

    const QByteArray declared = declaredEncoding(bytes);
    if (declared == "iso-8859-1" || declared == "latin1" || declared == "latin-1" ||
        declared == "windows-1252" || declared == "cp1252" || declared == "us-ascii" ||
        declared == "ascii")
        return fromWindows1252(bytes);
    if (!declared.isEmpty() && declared != "utf-8" && declared != "utf8") {
        QStringDecoder named(declared.constData());
        if (named.isValid())
            return named.decode(bytes);
    }
    if (auto utf8 = decodeStrictly(QStringDecoder(QStringDecoder::Utf8), bytes))
        return *utf8;
    // Undeclared bytes that are not UTF-8 are almost always a Western code page.
    return fromWindows1252(bytes);
}

QString withLineEnds(const QString& text) {
    QString buffer;
    buffer.reserve(text.size() + text.size() / 32 + 2);
    const qsizetype size = text.size();
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != u'\r')
            continue;
        buffer.append(QStringView(text).sliced(lineStart, i - lineStart)).append(u"\r\n");
        if (i + 1 < size && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < size)
        buffer.append(QStringView(text).sliced(lineStart)).append(u"\r\n");
    return buffer;
}

std::optional<QString> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return withLineEnds(decode(bytes));
}

}  // namespace feedfile
