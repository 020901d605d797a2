#pragma once

#include <QString>

class Settings;

// feedlark --import-opml FILE and --export-opml FILE: the news sources in and
// out as OPML, for scripts and for moving from or to another feed reader.
namespace opmlcommand {

enum ExitCode { kDone = 0, kNotWritten = 1, kUnusableFile = 2 };

// Adds the feeds of the OPML file ("-": standard input) to the sources of
// `settings` and says on stdout how many were added and skipped. A file that
// is no usable OPML changes nothing and is named on stderr.
int importFrom(const Settings& settings, const QString& path);

// Writes the sources of `settings` as OPML to the file, replacing it whole,
// or to standard output for "-".
int exportTo(const Settings& settings, const QString& path);

}  // namespace opmlcommand
