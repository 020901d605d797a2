#pragma once

#include <QString>

struct UpdateSource;

namespace signedpackage {

// Checks a downloaded package in place. When it carries the publisher's
// signature, the file is replaced by the signed payload alone, made
// executable, and the result is true. Otherwise the file is deleted (if it
// exists at all) and the result is false. Nothing but a payload that passed
// the check is ever made executable.
bool acceptOrDelete(const QString& path, const UpdateSource& source);

}  // namespace signedpackage
