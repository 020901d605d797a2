/*
 * Turns the raw bytes of an attribute into text, decoding references in a single pass from left to
 * right.
 */
#include "feed/SaxAttribute.h"

#include <QByteArray>
#include <string_view>

#include "feed/HtmlEntities.h"

namespace saxattribute {

QString value(const xmlChar** attribute) {
    const std::string_view given(reinterpret_cast<const char*>(attribute[3]),
                                 std::size_t(attribute[4] - attribute[3]));
    if (given.find('&') == std::string_view::npos)
        return QString::fromUtf8(given.data(), qsizetype(given.size()));
    QByteArray read;
    read.reserve(qsizetype(given.size()));
    for (std::size_t i = 0; i < given.size();) {
        if (given[i] != '&') {
            read.append(given[i++]);
            continue;
        }
        const std::string_view rest = given.substr(i + 1);
        // Stepped over whole, so "&#38;eacute;" ends as the text "&eacute;" and is not decoded a
        // second time.
        if (rest.starts_with("#38;")) {
            read.append('&');
            i += 5;
        } else if (const auto reference =
                       htmlentities::find(rest, htmlentities::Semicolon::Required)) {
            read.append(htmlentities::utf8(*reference).view());
            // The length does not count the "&", hence the 1.
            i += 1 + std::size_t(reference->length);
        } else {
            // An "&" that starts no known reference is kept as text.
            read.append(given[i++]);
        }
    }
    return QString::fromUtf8(read);
}

}  // namespace saxattribute
