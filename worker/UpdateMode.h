#pragma once

// feedlark-worker update: one step of the update check (see
// update/UpdateWorkerMessages.h), its request on standard input, its verdict
// on standard output. Returns the exit code.
namespace updatemode {

int run(int argc, char* argv[]);

}  // namespace updatemode
