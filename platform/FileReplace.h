#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Files that are replaced as a whole, never written in place, so that a crash
// leaves either the old content or the new one.
namespace filereplace {

// What identifies a file's content without reading it.
struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = -1;  // -1: no such file
    long long mtimeNs = 0;
    bool regular = false;  // a regular file, not a FIFO, device, directory or socket
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path);

// Whether an existing file may be written by this user.
bool isWritable(const std::string& path);

// Writes the content, given as pieces one after the other, to a temporary
// file in the same folder, flushes it to the disk and renames it over `path`.
// The file keeps the permissions of the one it replaces (a new file gets the
// usual ones); with `ownerOnly`, only its owner may read or write it, from the
// start. False, with `path` as it was, when anything fails or when `path` is
// something else than a regular file (a FIFO, a directory).
bool replaceWith(const std::string& path, std::initializer_list<std::string_view> pieces,
                 bool ownerOnly = false);

}  // namespace filereplace
