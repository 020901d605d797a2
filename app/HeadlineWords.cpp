/*
 * Turns filter lists and captions into the same kind of word list and looks for one inside the
 * other. termsOf() cuts the reader's list at commas and passes each piece through wordsOf().
 * Captions have to go through wordsOf() as well, because holdsAny() compares the words exactly and
 * does no folding of its own.
 */
#include "app/HeadlineWords.h"

#include <QChar>
#include <QStringView>
#include <algorithm>

namespace headlinewords {
namespace {

bool isWordCharacter(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// Scripts whose words are not set apart by blanks: a whole-word match cannot
// find their words, so each character stands alone.
bool standsAlone(char32_t c) {
    switch (QChar::script(c)) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Thai:
        case QChar::Script_Lao:
        case QChar::Script_Khmer:
        case QChar::Script_Myanmar:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<Term> termsOf(const QString& list) {
    std::vector<Term> terms;
    QString term;
    bool quoted = false;
    const auto finish = [&] {
        Term words = wordsOf(term);
        // An empty term must stay out: std::search finds an empty sequence at the start of any
        // list, so it would match every caption that has words.
        if (!words.isEmpty())
            terms.push_back(std::move(words));
        term.clear();
    };
    for (const QChar c : list) {
        // The quotes themselves are dropped. One that is never closed makes the rest of the list a
        // single term, commas included.
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            finish();
        else
            term.append(c);
    }
    // No comma follows the last term, so it is finished here.
    finish();
    return terms;
}

QStringList wordsOf(const QString& caption) {
    QStringList words;
    const QString folded = caption.normalized(QString::NormalizationForm_C).toCaseFolded();
    // The start of the word being read, or -1 between words; with -1, endWord() adds nothing.
    qsizetype wordStart = -1;
    const auto endWord = [&](qsizetype end) {
        if (wordStart >= 0)
            words << folded.mid(wordStart, end - wordStart);
        wordStart = -1;
    };
    // "C++20 news" gives "c", "20" and "news": each plus sign ends the word before it, if there is
    // one.
    for (qsizetype i = 0; i < folded.size();) {
        char32_t c = folded[i].unicode();
        qsizetype length = 1;
        // A character outside the basic plane takes two QChars; they are classified together and
        // stepped over together. A lone surrogate goes on as one unit.
        if (QChar::isHighSurrogate(c) && i + 1 < folded.size() && folded[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(folded[i], folded[i + 1]);
            length = 2;
        }
        if (!isWordCharacter(c)) {
            endWord(i);
        } else if (standsAlone(c)) {
            // The word before is added first, to keep the order that holdsAny() relies on.
            endWord(i);
            words << folded.mid(i, length);
        } else if (wordStart < 0) {
            wordStart = i;
        }
        i += length;
    }
    endWord(folded.size());
    return words;
}

bool holdsAny(const QStringList& words, const std::vector<Term>& terms) {
    return std::any_of(terms.begin(), terms.end(), [&words](const Term& term) {
        return std::search(words.begin(), words.end(), term.begin(), term.end()) != words.end();
    });
}

}  // namespace headlinewords
