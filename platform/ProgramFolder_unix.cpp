/*
 * Asks access(), which judges by the real user ID, not the effective one.
 */
#include <unistd.h>

#include <QFile>

#include "platform/ProgramFolder.h"

namespace programfolder {

bool isWritable(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

}  // namespace programfolder
