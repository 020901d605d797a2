#pragma once

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The rules of the summary that shows when the pointer rests on a headline:
// how old the item is, and where the window stands.
namespace headlinesummary {

// The pointer rests this long on a headline before its summary shows.
inline constexpr int kRestMs = 500;

// "just now", "12 min ago", "3 h ago", or the date for an item a day old or
// more (and for one dated in the future, whose age would mislead); empty
// when `published` is invalid.
QString age(const QDateTime& published, const QDateTime& now);

// Where a window of `size` stands: its bottom edge on the strip's top edge
// (`stripTop`), its left edge at the headline's (`labelLeft`), moved to stay
// inside `screen` at the left and right ends.
QPoint place(int labelLeft, int stripTop, QSize size, const QRect& screen);

}  // namespace headlinesummary
