#pragma once

#include <QByteArray>
#include <QString>

// Reading the cached feed.
namespace feedfile {

// A feed larger than this is refused: a hostile server must not make the
// program hold gigabytes in memory.
inline constexpr qint64 kMaxFeedSize = qint64(64) << 20;

struct Contents {
    enum class State { Read, Unreadable, TooLarge };
    State state = State::Unreadable;
    QByteArray bytes;  // the file's bytes when it was read
};

// The bytes of the file, unless it is missing, unreadable or larger than kMaxFeedSize.
Contents read(const QString& path);

}  // namespace feedfile
