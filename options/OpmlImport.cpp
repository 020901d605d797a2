/*
 * Sorts the outlines of an OPML file into new sources and three kinds of skipped ones, appends the
 * new ones to the settings and puts the result into words. importInto() reads the present list,
 * runs merge() on it and appends what merge() kept, all inside one settings.change() call. merge()
 * works on its arguments alone, and summary() on the counts it left.
 */
#include "options/OpmlImport.h"

#include <QSet>
#include <QStringList>

#include "options/SourceUrl.h"
#include "settings/Settings.h"

namespace opmlimport {

Outcome merge(const QList<newssources::Source>& existing,
              const QList<opmlfile::Outline>& outlines) {
    Outcome outcome;
    QSet<QString> known;
    for (const newssources::Source& source : existing)
        known.insert(sourceurl::comparable(source.url));
    for (const opmlfile::Outline& outline : outlines) {
        const QString key = sourceurl::comparable(outline.url);
        // The address is checked first, so an unusable one counts as bad even when the same text
        // is already listed.
        if (!sourceurl::isWebFeedAddress(outline.url)) {
            ++outcome.badAddress;
        } else if (known.contains(key)) {
            ++outcome.present;
        } else if (existing.size() + outcome.added.size() >= newssources::kMaxSources) {
            // The loop runs on past the limit, so later outlines are still counted under their own
            // reason. The key is not remembered here: a repeat of this address counts as over the
            // limit again.
            ++outcome.overLimit;
        } else {
            // From here on a second outline with the same address counts as present.
            known.insert(key);
            outcome.added.append({outline.name, outline.url});
        }
    }
    return outcome;
}

Outcome importInto(const Settings& settings, const QList<opmlfile::Outline>& outlines,
                   bool& written) {
    Outcome outcome;
    written = settings.change([&] {
        // The sources as the file holds them now, which another program may
        // have changed since this one last looked.
        const QList<newssources::Source> existing =
            newssources::all(settings, keys::kListSourceNameDefault);
        outcome = merge(existing, outlines);
        if (!outcome.added.isEmpty())
            newssources::append(settings, int(existing.size()), outcome.added);
        return true;
    });
    return outcome;
}

QString summary(const Outcome& outcome) {
    const qsizetype added = outcome.added.size();
    QString text = added == 1 ? QStringLiteral("Added 1 news source")
                              : QStringLiteral("Added %1 news sources").arg(added);
    // Past this point at least one count is above zero, so the brackets are not left empty.
    if (outcome.skipped() == 0)
        return text + u'.';
    QStringList reasons;
    if (outcome.present > 0)
        reasons << QStringLiteral("%1 already listed").arg(outcome.present);
    if (outcome.badAddress > 0)
        reasons << QStringLiteral("%1 without an http(s) address").arg(outcome.badAddress);
    if (outcome.overLimit > 0)
        reasons << QStringLiteral("%1 beyond the limit of %2")
                       .arg(outcome.overLimit)
                       .arg(newssources::kMaxSources);
    return text +
           QStringLiteral("; skipped %1 (%2).").arg(outcome.skipped()).arg(reasons.join(u", "));
}

}  // namespace opmlimport
