#pragma once

#include <QByteArrayView>
#include <memory>

class CaptionText;

// The text a browser would show for a piece of HTML, as one line: tags
// removed, every HTML character reference decoded, script and style left out.
// A removed block tag or <br> stands as one blank, an inline tag as nothing.
class HtmlText {
public:
    HtmlText();
    ~HtmlText();
    HtmlText(const HtmlText&) = delete;
    HtmlText& operator=(const HtmlText&) = delete;

    // Adds the text of `html` (UTF-8) to `out`.
    void appendTo(QByteArrayView html, CaptionText& out);

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;  // kept, so that each piece does not make a new one
};

namespace htmltext {

// Whether an element of this name (lower case) breaks the line in a browser.
bool isBlockElement(const char* name);
// Whether the content of this element is never shown.
bool isHiddenElement(const char* name);

}  // namespace htmltext
