#pragma once

#include <QString>

// feedlark --headlines: the labels of a feed, one a line, for scripts.
namespace headlinescommand {

enum ExitCode { kFeed = 0, kNotAFeed = 1, kUnreadable = 2 };

// The feed at `source` (a file, or an http, https or ftp address), as it is:
// no rules of the reader apply to it. Touches no file of the program: a
// download goes to a temporary folder.
int printSource(const QString& source);

// What the strip of the program folder `folder` shows now: the cached feed of
// each source shown, with the time it was downloaded and why its last
// download failed, under the reader's rules as the strip applies them, and
// how the strip marks each headline (only the new ones with `onlyNew`).
// Reads the program's files and writes none. Exits with the worst of the
// sources' codes.
int printOwn(const QString& folder, bool onlyNew);

}  // namespace headlinescommand
