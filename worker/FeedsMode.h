#pragma once

// feedlark-worker feeds: reads a round's request (see FeedWorkerMessages) on
// standard input, confines itself to the staging folder and the cached
// copies, runs the round and writes each job's result to standard output as
// it ends, then the end mark.
namespace feedsmode {

int run(int argc, char* argv[]);

}  // namespace feedsmode
