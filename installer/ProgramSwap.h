#pragma once

#include <filesystem>

// Puts a downloaded program in place of the installed one.
namespace programswap {

enum class Result {
    Done,           // the new program is in place and the download is gone
    NoNewProgram,   // nothing was downloaded
    NotExecutable,  // the download is not a regular executable file: the program never passed it
    Failed,         // it could not be put in place
};

// Replaces <folder>/Feedlark by <folder>/updates/Feedlark in one rename, so
// the old program stays whole if anything fails. The download is removed in
// every case.
Result putNewProgramInPlace(const std::filesystem::path& folder);

}  // namespace programswap
