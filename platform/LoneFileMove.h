#pragma once

#include <string>

// Moving a file that another, less trusted process wrote into its own folder
// into a place of ours: only a regular file with no other name is moved, so
// that a link cannot make the place show a file that the writer could not
// read or write itself (the user's keys, the settings with their passwords).
namespace lonefilemove {

// Renames `from` over `to` (in one file system). False, with `to` as it was
// or removed, when `from` is a link, has another hard link, is no regular
// file, or was swapped for another while it moved; `problem` then says which.
bool move(const std::string& from, const std::string& to, std::string& problem);

}  // namespace lonefilemove
