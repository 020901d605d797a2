#pragma once

#include <QByteArray>
#include <cstddef>
#include <string>
#include <string_view>

// Reading a whole file that the user may have replaced by something that is
// no file: a FIFO without a writer, a device, a directory or a socket. Such a
// thing would block the reader for good or never end; it is refused before a
// byte is read, and so is nothing but a regular file.
namespace regularfile {

enum class Outcome {
    Read,        // the bytes are in the buffer
    Missing,     // no such file
    NotRegular,  // a FIFO, a device, a directory, a socket
    TooLarge,    // larger than the caller's limit
    Unreadable,  // no permission, an I/O error
};

struct Result {
    Outcome outcome = Outcome::Missing;
    // What the path is, or what went wrong, for a message: "a FIFO",
    // "Permission denied". Empty when read or missing.
    std::string reason;
};

// A limit that any file on this machine is within.
inline constexpr std::size_t kAnySize = std::size_t(-1) / 2;

// The whole file into `bytes`, when it is a regular file of at most
// `maxSize` bytes; otherwise `bytes` is left empty.
Result read(const std::string& path, std::string& bytes, std::size_t maxSize);
Result read(const std::string& path, QByteArray& bytes, std::size_t maxSize);

// Whether the regular file at `path` holds exactly `bytes`, read in small
// pieces: for a copy in memory that may have been overtaken.
bool holds(const std::string& path, std::string_view bytes);

// "is a FIFO, not a regular file", "cannot be read (Permission denied)", ...:
// the words after the file's name in a message.
std::string describe(const Result& result);

}  // namespace regularfile
