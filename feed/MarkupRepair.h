#pragma once

#include <QByteArray>

// Mends the faults that real feeds are full of before the XML parser sees them,
// so that a fault costs the reader nothing but itself.
namespace markuprepair {

// UTF-8 markup with:
// - every named reference (&amp;, &nbsp;, &eacute;) written as the number of
//   its character, and a bare "&" (one that starts no reference) as "&#38;":
//   once it has met a fault, libxml2 drops every named reference that follows,
//   even &amp;, and it does not know the HTML names at all;
// - a "<" that can start no markup ("a < b", "<3") written as "&#60;";
// - XML declarations removed: the text is UTF-8 by now, and a declaration
//   after a comment would stop the parser;
// - character references to characters that XML forbids made U+FFFD.
// Comments, CDATA sections and processing instructions are copied unchanged.
// The cost is linear in the size of the input.
QByteArray repaired(const QByteArray& utf8);

}  // namespace markuprepair
