#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The bytes of a feed as UTF-8 that an XML parser takes without complaint.
namespace feedencoding {

// Decodes by the byte-order mark, else by the encoding that the XML
// declaration names, else as UTF-8. A byte that is not UTF-8 spoils only
// itself: it becomes U+FFFD where the feed declares UTF-8, and its
// windows-1252 character where the feed declares nothing. An encoding that
// cannot be honoured (unknown, or UTF-32 without a mark) is read as if nothing
// were declared. Lone surrogates and characters that XML forbids become
// U+FFFD. The result is `bytes` itself (or a part, without the byte-order
// mark) where they are clean UTF-8 already, else `storage`, which then holds
// the decoded copy. The cost is linear in the size of the input.
QByteArrayView toUtf8(QByteArrayView bytes, QByteArray& storage);

}  // namespace feedencoding
