#include "feed/ItemDescription.h"

#include "feed/CaptionText.h"
#include "feed/HtmlText.h"

#include <algorithm>

ItemDescription ItemDescription::of(const QByteArray& source, bool isHtml) {
    qsizetype size = std::min(source.size(), kKeptBytes);
    // Back to the first byte of a character, so that no half of one is kept.
    if (size < source.size())
        while (size > 0 && (static_cast<unsigned char>(source[size]) & 0xC0) == 0x80)
            --size;
    return {source.left(size), isHtml};
}

QString ItemDescription::text() const {
    CaptionText text;
    if (isHtml)
        HtmlText().appendTo(source, text);
    else
        text.addUtf8(source.constData(), source.size());
    return captiontext::summary(text.text(), captiontext::kDescriptionLength);
}
