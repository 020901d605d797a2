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
    // Why an existing file was not read, after its name in a message: "is a
    // FIFO, not a regular file". Empty when it was read or does not exist.
    QString problem;
};

// The bytes of the file, unless it is missing, no regular file, unreadable or
// larger than kMaxFeedSize. Never waits: a FIFO or a device is not opened
// for reading.
Contents read(const QString& path);

}  // namespace feedfile
