#pragma once

// What a child process that the strip starts is set up with, between its
// fork and its exec: it ends when the strip ends, whatever way the strip
// ends, and it inherits none of the strip's open files (the display
// connection, the instance lock, settings files) beyond its standard
// streams. Safe between fork and exec: system calls only.
namespace childprocess {

void detachFromParent();

}  // namespace childprocess
