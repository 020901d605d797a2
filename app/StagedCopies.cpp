#include "app/StagedCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "app/FeedWorkerMessages.h"
#include "net/CacheValidators.h"
#include "platform/LoneFileMove.h"

namespace stagedcopies {

QString folderIn(const QString& programFolder) {
    return programFolder + QStringLiteral("/staging");
}

QString prepare(const QString& stagingFolder) {
    clean(stagingFolder);
    if (!QDir().mkpath(stagingFolder))
        return QStringLiteral("cannot make %1").arg(stagingFolder);
    return {};
}

void clean(const QString& stagingFolder) {
    // Links in it are removed, never followed.
    QDir(stagingFolder).removeRecursively();
}

QString moveIntoPlace(const QString& stagingFolder, std::size_t job, const QString& target) {
    const QString validators = feedworker::stagedValidators(stagingFolder, job);
    std::string problem;
    const auto move = [&](const QString& from, const QString& to) {
        return lonefilemove::move(QFile::encodeName(from).toStdString(),
                                  QFile::encodeName(to).toStdString(), problem);
    };
    // Validators left beside a copy they do not belong to would ask for the
    // wrong thing; without any, the next request asks for the whole resource.
    cachevalidators::write(target, {});
    if (!move(feedworker::stagedCopy(stagingFolder, job), target))
        return QStringLiteral("the new copy %1").arg(QString::fromStdString(problem));
    if (QFileInfo(validators).size() > 0 && !move(validators, cachevalidators::fileFor(target)))
        return QStringLiteral("its validators %1").arg(QString::fromStdString(problem));
    return {};
}

}  // namespace stagedcopies
