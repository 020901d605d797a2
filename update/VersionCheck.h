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
    NewInstallation,  // another major or minor version: a new setup package
};

// The published version in the body of the version file: the text trimmed of
// the white space around it, taken only when it is decimal numbers joined by
// single dots, at least two of them ("1.0.2"). Anything else gives nullopt.
// An accepted text holds nothing but digits and dots, so it can go into the
// package's URL as it stands.
std::optional<QString> publishedVersion(QByteArrayView body);

// Text order by character code; a text that begins a longer one is less.
bool isLess(QStringView left, QStringView right);

// Whether two versions have the same major and minor version: their first
// two parts compared as numbers, so "1.10" and "11.0" differ, "1.02" and
// "1.2" do not, and parts of any length compare.
bool sameMajorAndMinor(QStringView left, QStringView right);

// Compares the installed version with an accepted published version: newer
// as whole texts, and then a program update when the major and minor
// versions are the same, else a new installation. An installed text that is
// not a version itself (a damaged settings file) asks for no update.
UpdateKind updateKind(QStringView installed, QStringView published);

}  // namespace versioncheck
