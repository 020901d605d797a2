/*
 * Turns the reading state into line-based text and back. parse() walks the lines once: the first
 * must equal the header, an "S" line opens a source, and a flag line adds an item to the source
 * opened last, so the order of the lines carries the structure. serialize() writes that same
 * order. A single bad line makes parse() drop everything it has gathered.
 */
#include "app/SeenFile.h"

#include <QUrl>

namespace seenfile {
namespace {

constexpr QByteArrayView kHeader = "feedlark-seen 1";

// Identities and addresses are text of any kind (a caption may hold blanks);
// percent-encoding keeps each on one line of its own.
QByteArray encoded(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

// An empty field, a blank or a control character cannot come from encoding a text that holds
// something, so the line is refused before it is decoded.
std::optional<QString> decoded(QByteArrayView field) {
    if (field.isEmpty())
        return std::nullopt;
    for (const char c : field) {
        if (c <= ' ' || c == 0x7f)
            return std::nullopt;
    }
    return QUrl::fromPercentEncoding(field.toByteArray());
}

std::optional<ItemState> stateOf(QByteArrayView flag) {
    if (flag == "k")
        return ItemState::Known;
    if (flag == "n")
        return ItemState::New;
    if (flag == "r")
        return ItemState::Read;
    return std::nullopt;
}

const char* flagOf(ItemState state) {
    switch (state) {
        case ItemState::New:
            return "n";
        case ItemState::Read:
            return "r";
        case ItemState::Known:
            break;
    }
    return "k";
}

}  // namespace

std::optional<std::vector<Source>> parse(QByteArrayView text) {
    if (!text.endsWith('\n'))
        return std::nullopt;  // cut short, or not ours
    std::vector<Source> sources;
    bool headerRead = false;
    qsizetype start = 0;
    while (start < text.size()) {
        // The check for a final newline guarantees a match from any start inside the text, so the
        // length of the slice cannot go negative.
        const qsizetype end = text.indexOf('\n', start);
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (!headerRead) {
            if (line != kHeader)
                return std::nullopt;
            headerRead = true;
            continue;
        }
        // Splits at the first blank only: "n a%20b" gives the kind "n" and the value "a b", while
        // a second raw blank stays in the value and is refused by decoded().
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            return std::nullopt;
        const QByteArrayView kind = line.first(blank);
        const std::optional<QString> value = decoded(line.sliced(blank + 1));
        if (!value)
            return std::nullopt;
        if (kind == "S") {
            sources.push_back({*value, {}});
            continue;
        }
        // An item ahead of the first "S" line has no source to belong to, so it counts as damage
        // just like an unknown flag.
        const std::optional<ItemState> state = stateOf(kind);
        if (!state || sources.empty())
            return std::nullopt;
        sources.back().items.push_back({*value, *state});
    }
    if (!headerRead)
        return std::nullopt;
    return sources;
}

QByteArray serialize(const std::vector<Source>& sources) {
    QByteArray text = kHeader.toByteArray() + '\n';
    for (const Source& source : sources) {
        text += "S " + encoded(source.address) + '\n';
        for (const Item& item : source.items)
            text += QByteArray(flagOf(item.state)) + ' ' + encoded(item.identity) + '\n';
    }
    return text;
}

}  // namespace seenfile
