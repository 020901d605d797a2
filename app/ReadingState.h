#pragma once

#include <QHash>
#include <QString>
#include <span>
#include <vector>

#include "app/SeenFile.h"

// What the reader has seen of each source: which items came in an earlier
// download, which came later and have not yet crossed the strip (new), and
// whose links were opened (read). Items are named by their identity (see
// chainmarks::identityOf). Bounded: per source the last kItemsPerSource items
// downloaded, and the kSourcesKept sources downloaded last.
class ReadingState {
public:
    static constexpr std::size_t kItemsPerSource = 4000;
    static constexpr std::size_t kSourcesKept = 200;

    enum class Mark { None, New, Read };

    ReadingState() = default;
    explicit ReadingState(std::vector<seenfile::Source> sources);

    // A download of `source` holds `identities`: those not known yet are new,
    // unless this is the first download of the source known here, whose
    // items are all simply known.
    void takeDownload(const QString& source, std::span<const QString> identities);

    // How an item of `source` is shown. An item of a known source that is
    // not known yet is new: it would be with its download taken.
    Mark markOf(const QString& source, const QString& identity) const;

    // The item crossed the strip: it is no longer new.
    void markSeen(const QString& source, const QString& identity);
    // Its link was opened.
    void markRead(const QString& source, const QString& identity);

    // Whether something changed since the last call of sources().
    bool hasChanges() const { return m_changed; }
    // The state as seen.dat keeps it, sources downloaded last at the end.
    std::vector<seenfile::Source> sources();

private:
    struct Item {
        seenfile::ItemState state = seenfile::ItemState::Known;
        quint64 order = 0;  // when it was last downloaded; larger is later
    };
    struct SourceItems {
        QHash<QString, Item> items;
        quint64 order = 0;
    };
    Item* find(const QString& source, const QString& identity);
    void trim(SourceItems& items);
    void dropOldestSources();

    QHash<QString, SourceItems> m_sources;
    quint64 m_nextOrder = 1;
    bool m_changed = false;
};
