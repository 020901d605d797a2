#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// The text of seen.dat, the reading state of the ticker: for each source, the
// items it has shown, oldest first, each with what the reader has done with
// it. The file is ours alone, so any line out of place means it is damaged or
// is some other file, and it is then read as nothing at all.
//
//   feedlark-seen 1
//   S <source address, percent-encoded>
//   <flags> <item identity, percent-encoded>
//
// Flags: "k" known, "n" new (it came in a later download and has not yet
// crossed the strip), "r" read (its link was opened from the strip).
namespace seenfile {

enum class ItemState { Known, New, Read };

struct Item {
    QString identity;
    ItemState state = ItemState::Known;
    bool operator==(const Item&) const = default;
};

struct Source {
    QString address;
    std::vector<Item> items;  // oldest first
    bool operator==(const Source&) const = default;
};

// The largest seen.dat read: the bound on sources and items keeps real ones
// far below it.
inline constexpr qsizetype kLargestFile = 32 << 20;

// The sources of the file, or nothing when it is not a seen.dat of ours.
std::optional<std::vector<Source>> parse(QByteArrayView text);

QByteArray serialize(const std::vector<Source>& sources);

}  // namespace seenfile
