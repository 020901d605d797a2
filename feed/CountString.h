#pragma once

#include <QStringView>

// The number of times `sSearchFor` occurs in `sText`, scanning from left to
// right without overlaps; with `bIgnoreCase`, letter case does not count.
// An empty search text occurs nowhere.
qint32 CountString(QStringView sText, QStringView sSearchFor, bool bIgnoreCase);
