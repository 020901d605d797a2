/*
 * Carries out the two OPML commands: each hands parsing or building of the document to opmlfile,
 * reports to the user, and returns an ExitCode for the calling script. Import reads the file
 * completely before the settings are touched, so an unusable file ends the command early. Errors
 * go to stderr, which keeps them out of an export sent to stdout.
 */
#include "app/OpmlCommand.h"

#include <QFile>
#include <cstdio>

#include "options/NewsSources.h"
#include "options/OpmlFile.h"
#include "options/OpmlImport.h"
#include "platform/FileReplace.h"
#include "settings/Settings.h"

namespace opmlcommand {
namespace {

QString shownName(const QString& path) {
    return path == u"-" ? QStringLiteral("standard input") : path;
}

}  // namespace

int importFrom(const Settings& settings, const QString& path) {
    const opmlfile::Reading reading = opmlfile::read(path);
    if (!reading.error.isEmpty()) {
        std::fprintf(stderr, "Feedlark: %s %s; no source was added\n",
                     qUtf8Printable(shownName(path)), qUtf8Printable(reading.error));
        return kUnusableFile;
    }
    bool written = false;
    const opmlimport::Outcome outcome = opmlimport::importInto(settings, reading.outlines, written);
    // The outcome is reported only once `written` confirms that the settings were stored.
    if (!written) {
        std::fprintf(stderr, "Feedlark: could not write %s; no source was added\n",
                     settings.filePath().c_str());
        return kNotWritten;
    }
    std::printf("%s\n", qUtf8Printable(opmlimport::summary(outcome)));
    return kDone;
}

int exportTo(const Settings& settings, const QString& path) {
    const QList<newssources::Source> sources =
        newssources::all(settings, keys::kListSourceNameDefault);
    const QByteArray document = opmlfile::write(sources);
    // The document itself is the output here, so no summary line follows it. The flush counts as
    // part of the write, because buffered bytes may fail only then.
    if (path == u"-") {
        const bool written = std::fwrite(document.constData(), 1, std::size_t(document.size()),
                                         stdout) == std::size_t(document.size()) &&
                             std::fflush(stdout) == 0;
        return written ? kDone : kNotWritten;
    }
    if (!filereplace::replaceWith(
            QFile::encodeName(path).toStdString(),
            {std::string_view(document.constData(), std::size_t(document.size()))})) {
        std::fprintf(stderr, "Feedlark: could not write %s\n", qUtf8Printable(path));
        return kNotWritten;
    }
    std::printf("Exported %lld news source%s to %s.\n", static_cast<long long>(sources.size()),
                sources.size() == 1 ? "" : "s", qUtf8Printable(path));
    return kDone;
}

}  // namespace opmlcommand
