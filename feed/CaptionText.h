#pragma once

#include <QString>
#include <QStringView>

// The plain text that a label shows, built piece by piece: runs of white space
// show as one blank, trimmed at both ends, and other control characters as
// nothing. Characters
// 128 to 159 are read as windows-1252, as browsers read them, since old feeds
// write their curly quotes so.
class CaptionText {
public:
    // Text is kept up to this many characters; the rest is dropped unread, so
    // that a hostile megabyte of title costs no more than it must.
    static constexpr qsizetype kKeptLength = 1024;

    void add(QStringView text);
    void addUtf8(const char* text, qsizetype size);
    // A boundary between blocks of text: one blank, unless text already ends in one.
    void addBreak();

    bool isFull() const { return m_text.size() >= kKeptLength; }
    const QString& text() const { return m_text; }

private:
    void addCharacter(char16_t c);
    qsizetype addAscii(const char* text, qsizetype pos, qsizetype size);

    QString m_text;
    bool m_pendingBlank = false;
};

namespace captiontext {

// The longest caption a label shows.
inline constexpr qsizetype kMaxCaptionLength = 254;
// About as long as a headline: the stand-in for a missing title.
inline constexpr qsizetype kSummaryLength = 120;
// The start of an item's description that the summary on hover shows.
inline constexpr qsizetype kDescriptionLength = 300;

// The first `maxLength` characters, never ending in half a surrogate pair.
QString cut(const QString& text, qsizetype maxLength = kMaxCaptionLength);

// At most `maxLength` characters, cut at a word end where one is near, with an
// ellipsis when something was cut.
QString summary(const QString& text, qsizetype maxLength = kSummaryLength);

}  // namespace captiontext
