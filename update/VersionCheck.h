#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// Whether a published version is newer than the installed one, and what kind
// of update it asks for.
namespace versioncheck {

enum class UpdateKind {
    None,             // current, or nothing usable was published
    ProgramUpdate,    // the same major and minor version: a new program for the installer
    NewInstallation,  // a higher major or minor version: a new setup package
};

// The published version in the body of the version file: the text trimmed of
// the white space around it, taken only when it is decimal numbers joined by
// single dots, at least two of them ("1.0.2"). Anything else gives nullopt.
// An accepted text holds nothing but digits and dots, so it can go into the
// package's URL as it stands.
std::optional<QString> publishedVersion(QByteArrayView body);

// Text order by character code; a text that begins a longer one is less.
bool isLess(QStringView left, QStringView right);

// The first part of a version followed at once by its second: "1.0.1" gives "10".
QString versionKey(QStringView version);

// Compares the installed version with an accepted published version, both as
// whole texts and by their keys. An installed text that is not a version
// itself (a damaged settings file) asks for no update.
UpdateKind updateKind(QStringView installed, QStringView published);

}  // namespace versioncheck
