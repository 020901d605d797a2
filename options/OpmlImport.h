#pragma once

#include <QList>
#include <QString>

#include "options/NewsSources.h"
#include "options/OpmlFile.h"

class Settings;

// Adding the feeds of an OPML file to the news sources.
namespace opmlimport {

struct Outcome {
    QList<newssources::Source> added;
    int present = 0;     // already a source, or twice in the file
    int badAddress = 0;  // not a complete http or https address
    int overLimit = 0;   // beyond newssources::kMaxSources
    int skipped() const { return present + badAddress + overLimit; }
};

// The outlines that become new sources after `existing`, in the order of the
// file, and why the others do not.
Outcome merge(const QList<newssources::Source>& existing, const QList<opmlfile::Outline>& outlines);

// Adds the outlines that are new to the sources of the settings file as it
// is now, in one change of the file. `written` tells whether the file took
// them (true when there was nothing to add).
Outcome importInto(const Settings& settings, const QList<opmlfile::Outline>& outlines,
                   bool& written);

// "Added 3 news sources; skipped 2 (1 already listed, 1 without an http(s) address)."
QString summary(const Outcome& outcome);

}  // namespace opmlimport
