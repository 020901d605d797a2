#include "feed/FeedFile.h"

#include <QFile>

namespace feedfile {

Contents read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kMaxFeedSize)
        return {Contents::State::TooLarge, {}};
    // Read one byte more than allowed, in case the file grew since its size was taken.
    QByteArray bytes = file.read(kMaxFeedSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {};
    if (bytes.size() > kMaxFeedSize)
        return {Contents::State::TooLarge, {}};
    return {Contents::State::Read, std::move(bytes)};
}

}  // namespace feedfile
