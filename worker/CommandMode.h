#pragma once

// feedlark-worker command FOLDER ARGUMENTS...: the program's own command line
// (ARGUMENTS, as the Feedlark executable had them) for the commands that read
// feeds or OPML, which the Feedlark executable hands over, with its program
// folder FOLDER. Output and exit codes are those of the program's command.
namespace commandmode {

int run(int argc, char* argv[]);

}  // namespace commandmode
