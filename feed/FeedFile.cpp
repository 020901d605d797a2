/*
 * Maps the outcome of regularfile::read onto Contents. The state starts as Unreadable, and only a
 * completed read or an oversized file changes it.
 */
#include "feed/FeedFile.h"

#include <QFile>

#include "platform/RegularFile.h"

namespace feedfile {

Contents read(const QString& path) {
    Contents contents;
    const regularfile::Result result = regularfile::read(QFile::encodeName(path).toStdString(),
                                                         contents.bytes, std::size_t(kMaxFeedSize));
    switch (result.outcome) {
        case regularfile::Outcome::Read:
            contents.state = Contents::State::Read;
            break;
        case regularfile::Outcome::TooLarge:
            contents.state = Contents::State::TooLarge;
            break;
        // Stays Unreadable with an empty `problem`, which tells a file that does not exist from
        // one that could not be read.
        case regularfile::Outcome::Missing:
            break;
        case regularfile::Outcome::NotRegular:
        case regularfile::Outcome::Unreadable:
            contents.problem = QString::fromStdString(regularfile::describe(result));
            break;
    }
    return contents;
}

}  // namespace feedfile
