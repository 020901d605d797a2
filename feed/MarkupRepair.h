#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Mends the faults that real feeds are full of before the XML parser sees them,
// so that a fault costs the reader nothing but itself.
namespace markuprepair {

// UTF-8 markup with:
// - every named reference (&amp;, &nbsp;, &eacute;) written as its character
//   in text, as its number inside tags and where the character would be
//   markup, and a bare "&" (one that starts no reference) as "&#38;":
//   once it has met a fault, libxml2 drops every named reference that follows,
//   even &amp;, and it does not know the HTML names at all;
// - a "<" that can start no markup ("a < b", "<3") written as "&#60;";
// - start tags made well-formed as HTML parsers read them: unquoted attribute
//   values quoted, a lone attribute name given an empty value, stray
//   characters dropped, a tag cut short by the next one closed, and an HTML
//   element that holds nothing (<br>, <img>) closed at once;
// - an end tag that names an element further out closing the elements opened
//   inside it, and an end tag that names no open element dropped, so that an
//   unclosed <p> or <b> ends with its parent instead of swallowing what follows;
// - XML declarations removed: the text is UTF-8 by now, and a declaration
//   after a comment would stop the parser;
// - character references to control characters that XML forbids dropped, to
//   the other characters it forbids made U+FFFD, and "&#X" written "&#x";
// - a CDATA section cut off inside its "<![CDATA[" dropped;
// - what follows an element nested far deeper than the XML parser reads
//   (it stops at 256 levels) dropped, so that such nesting costs no more
//   than a feed of ordinary depth.
// Comments, CDATA sections and processing instructions are copied unchanged.
// The result is a part of `utf8` where nothing but a leading declaration had to
// change (no copy is made), else `storage`, which then holds the mended copy.
// The cost is linear in the size of the input.
QByteArrayView repaired(QByteArrayView utf8, QByteArray& storage);

}  // namespace markuprepair
