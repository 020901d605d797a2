/*
 * Gathers caption text from UTF-16 or UTF-8 pieces and shortens finished text for display. White
 * space is never stored when it is met: it only sets m_pendingBlank, and the next visible
 * character writes the one blank. The flag outlives a call, so runs that cross pieces still
 * collapse, and trailing blanks never reach the text.
 */
#include "feed/CaptionText.h"

#include "feed/CharacterRules.h"

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || (c > 0x7F && QChar(c).isSpace());
}

}  // namespace

void CaptionText::add(QStringView text) {
    for (QChar c : text) {
        if (isFull())
            return;
        addCharacter(c.unicode());
    }
}

void CaptionText::addUtf8(const char* text, qsizetype size) {
    // One more than the limit, since the last character may bring its pending blank with it.
    if (m_text.isEmpty())
        m_text.reserve(std::min(size, kKeptLength) + 1);
    qsizetype pos = 0;
    while (pos < size && !isFull()) {
        // ASCII needs no decoding; other runs are decoded as far as they can be kept.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            pos = addAscii(text, pos, size);
            continue;
        }
        qsizetype end = pos + 1;
        while (end < size && static_cast<unsigned char>(text[end]) >= 0x80)
            ++end;
        // A UTF-8 byte gives at most one UTF-16 unit, so this many bytes are enough.
        const qsizetype wanted = std::min(end - pos, (kKeptLength - m_text.size()) * 4);
        add(QString::fromUtf8(text + pos, wanted));
        pos = end;
    }
}

// ASCII, the bulk of most feeds, goes in without a call into Qt per character.
qsizetype CaptionText::addAscii(const char* text, qsizetype pos, qsizetype size) {
    char16_t buffer[256];
    qsizetype length = 0;
    // Each pass may write a blank and a character, so a pass that begins at length 253 ends at
    // 255, within the buffer.
    const qsizetype room = std::min<qsizetype>(kKeptLength - m_text.size(), 254);
    for (; pos < size && length < room; ++pos) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80)
            break;
        if (c <= 0x20 || c == 0x7F) {
            // Characters still in the buffer count as text too, as they are not yet in m_text.
            if (isBlank(c))
                m_pendingBlank = length > 0 || !m_text.isEmpty();
            continue;
        }
        if (m_pendingBlank)
            buffer[length++] = u' ';
        m_pendingBlank = false;
        buffer[length++] = c;
    }
    m_text.append(QStringView(buffer, length));
    return pos;
}

void CaptionText::addBreak() {
    m_pendingBlank = !m_text.isEmpty();
}

void CaptionText::addCharacter(char16_t c) {
    // Converted before the blank test, because Qt counts 0x85 as a space, while windows-1252 has
    // an ellipsis there.
    c = char16_t(characterrules::fromWindows1252(c));
    if (characterrules::isInvisibleControl(c))
        return;
    if (isBlank(c)) {
        m_pendingBlank = !m_text.isEmpty();
        return;
    }
    if (m_pendingBlank)
        m_text.append(u' ');
    m_pendingBlank = false;
    m_text.append(QChar(c));
}

namespace captiontext {

QString cut(const QString& text, qsizetype maxLength) {
    if (text.size() <= maxLength)
        return text;
    qsizetype length = maxLength;
    if (length > 0 && text[length - 1].isHighSurrogate())
        --length;
    return text.first(length);
}

QString summary(const QString& text, qsizetype maxLength) {
    if (text.size() <= maxLength)
        return text;
    // With a limit of 120, a blank at index 100 keeps 100 characters. One before 60, or none (-1),
    // would lose too much, so 119 are kept, leaving room for the ellipsis.
    qsizetype end = text.lastIndexOf(u' ', maxLength - 1);
    if (end < maxLength / 2)
        end = maxLength - 1;
    return cut(text, end).trimmed() + QChar(0x2026);
}

}  // namespace captiontext
