#pragma once

// feedlark-worker opml-read and opml-write: an OPML file read, or a document
// written, for the settings window (see options/OpmlWorkerMessages.h), the
// request on standard input, the answer on standard output. Return the exit code.
namespace opmlmodes {

int read(int argc, char* argv[]);
int write(int argc, char* argv[]);

}  // namespace opmlmodes
