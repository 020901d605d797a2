#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The words and phrases that the reader's filters look for in captions.
namespace headlinewords {

// A word or phrase, as the words it is made of.
using Term = QStringList;

// The terms of a list as the reader writes it: words or phrases separated by
// commas, a phrase in double quotes when it holds a comma. Blank terms, and
// terms with no letter or digit, are left out.
std::vector<Term> termsOf(const QString& list);

// The caption's words: runs of letters, digits and combining marks, in
// Unicode normal form C and case-folded, so that "Café" and "CAFÉ" are the
// same word whichever way the accent is written. Each character of a script
// written without spaces between words (Chinese, Japanese, Thai, ...) is a
// word of its own, so that a term in it is found inside longer text.
QStringList wordsOf(const QString& caption);

// Whether `words` holds one of the terms as whole words, in order.
bool holdsAny(const QStringList& words, const std::vector<Term>& terms);

}  // namespace headlinewords
