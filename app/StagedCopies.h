#pragma once

#include <QString>
#include <cstddef>

// The staging folder, where the feed worker leaves the copies it downloads:
// it may write nowhere else, and the strip moves what it asked for into
// place under the names it chose.
namespace stagedcopies {

// The staging folder in the program folder `programFolder`.
QString folderIn(const QString& programFolder);

// Makes the staging folder, empty; what is wrong when it cannot.
QString prepare(const QString& stagingFolder);

// Removes whatever the staging folder holds.
void clean(const QString& stagingFolder);

// Moves job `job`'s staged copy into place as `target`, and its validators
// beside it (an empty validators file: the copy has none, and the target's
// old ones go). What is wrong when it cannot; `target` is then as it was, or
// gone when what moved was swapped on the way.
QString moveIntoPlace(const QString& stagingFolder, std::size_t job, const QString& target);

}  // namespace stagedcopies
