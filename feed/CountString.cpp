/*
 * Counts by repeated search, each starting just past the last match: "aaa" holds "aa" once.
 */
#include "feed/CountString.h"

qint32 CountString(QStringView sText, QStringView sSearchFor, bool bIgnoreCase) {
    // An empty text would match without moving `pos` on, so the loop would never end.
    if (sSearchFor.isEmpty())
        return 0;
    const Qt::CaseSensitivity sensitivity = bIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qint32 count = 0;
    for (qsizetype pos = sText.indexOf(sSearchFor, 0, sensitivity); pos >= 0;
         pos = sText.indexOf(sSearchFor, pos + sSearchFor.size(), sensitivity))
        ++count;
    return count;
}
