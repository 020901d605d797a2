#pragma once

#include <QByteArray>
#include <QByteArrayView>

class CaptionText;
struct _xmlParserCtxt;

// The text a browser would show for a piece of HTML, as one line: tags
// removed, every HTML character reference decoded, script and style left out.
// A removed block tag or <br> stands as one blank, an inline tag as nothing.
// The HTML is read by libxml2's HTML parser as a stream of events, without a
// tree; one parser serves every piece.
class HtmlText {
public:
    HtmlText();
    ~HtmlText();
    HtmlText(const HtmlText&) = delete;
    HtmlText& operator=(const HtmlText&) = delete;

    // Adds the text of `html` (UTF-8) to `out`.
    void appendTo(QByteArrayView html, CaptionText& out);

private:
    static void onStart(void* self, const unsigned char* name, const unsigned char** attributes);
    static void onEnd(void* self, const unsigned char* name);
    static void onText(void* self, const unsigned char* text, int size);

    _xmlParserCtxt* m_parser;
    QByteArray m_source;  // the piece as the parser reads it, kept for its capacity
    CaptionText* m_out = nullptr;
    int m_hiddenDepth = 0;  // inside script or style
};

namespace htmltext {

// Whether an element of this name (lower case) breaks the line in a browser.
bool isBlockElement(const char* name);
// Whether the content of this element is never shown.
bool isHiddenElement(const char* name);

}  // namespace htmltext
