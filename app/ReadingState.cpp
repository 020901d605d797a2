/*
 * Keeps a state and an order number for the items of each source, in nested hashes keyed by source
 * address and item identity. One rising counter, m_nextOrder, numbers both sources and items, so a
 * smaller number means an older entry, and trimming and eviction drop the smallest. Downloads add
 * items, the mark methods move them on to known or read, and sources() writes all out oldest
 * first, the order from which the constructor rebuilds the same ranking.
 */
#include "app/ReadingState.h"

#include <algorithm>

using seenfile::ItemState;

ReadingState::ReadingState(std::vector<seenfile::Source> sources) {
    for (seenfile::Source& source : sources) {
        if (source.address.isEmpty())
            continue;
        SourceItems& kept = m_sources[source.address];
        kept.order = m_nextOrder++;
        for (const seenfile::Item& item : source.items) {
            if (!item.identity.isEmpty())
                kept.items[item.identity] = {item.state, m_nextOrder++};
        }
        trim(kept);
    }
    dropOldestSources();
}

void ReadingState::dropOldestSources() {
    while (m_sources.size() > qsizetype(kSourcesKept)) {
        const auto oldest = std::min_element(
            m_sources.begin(), m_sources.end(),
            [](const SourceItems& a, const SourceItems& b) { return a.order < b.order; });
        m_sources.erase(oldest);
    }
}

void ReadingState::takeDownload(const QString& source, std::span<const QString> identities) {
    if (source.isEmpty())
        return;
    // Must be asked before the operator[] below, which creates the entry and would make every
    // source look known.
    const bool firstDownload = !m_sources.contains(source);
    SourceItems& kept = m_sources[source];
    kept.order = m_nextOrder++;
    m_changed = true;
    for (const QString& identity : identities) {
        if (identity.isEmpty())
            continue;
        auto found = kept.items.find(identity);
        if (found == kept.items.end())
            found =
                kept.items.insert(identity, {firstDownload ? ItemState::Known : ItemState::New, 0});
        // Items already known are renumbered too, so those still in the feed outlive the ones that
        // have left it. The 0 given at insertion never stays.
        found->order = m_nextOrder++;
    }
    trim(kept);
    dropOldestSources();
}

// Finds the smallest order number that may stay and removes everything below it, without a full
// sort. With 4003 items, `cut` is index 3, so the three oldest go and 4000 remain, since no two
// items share a number.
void ReadingState::trim(SourceItems& kept) {
    if (kept.items.size() <= qsizetype(kItemsPerSource))
        return;
    std::vector<quint64> orders;
    orders.reserve(std::size_t(kept.items.size()));
    for (const Item& item : kept.items)
        orders.push_back(item.order);
    const auto cut = orders.end() - qsizetype(kItemsPerSource);
    std::nth_element(orders.begin(), cut, orders.end());
    const quint64 oldestKept = *cut;
    kept.items.removeIf(
        [oldestKept](const auto& entry) { return entry.value().order < oldestKept; });
}

// The pointer leads into the hash, so it must not be kept across an insertion or removal.
ReadingState::Item* ReadingState::find(const QString& source, const QString& identity) {
    const auto kept = m_sources.find(source);
    if (kept == m_sources.end())
        return nullptr;
    const auto item = kept->items.find(identity);
    return item == kept->items.end() ? nullptr : &item.value();
}

ReadingState::Mark ReadingState::markOf(const QString& source, const QString& identity) const {
    if (identity.isEmpty())
        return Mark::None;
    const auto kept = m_sources.constFind(source);
    if (kept == m_sources.cend())
        return Mark::None;
    const auto item = kept->items.constFind(identity);
    // A known source without this item gives New, while an unknown source gave None above.
    if (item == kept->items.cend())
        return Mark::New;
    switch (item->state) {
        case ItemState::New:
            return Mark::New;
        case ItemState::Read:
            return Mark::Read;
        case ItemState::Known:
            break;
    }
    return Mark::None;
}

void ReadingState::markSeen(const QString& source, const QString& identity) {
    Item* item = find(source, identity);
    // Only New moves to Known, so an item already read stays read when it crosses the strip again.
    if (item && item->state == ItemState::New) {
        item->state = ItemState::Known;
        m_changed = true;
    }
}

void ReadingState::markRead(const QString& source, const QString& identity) {
    if (source.isEmpty() || identity.isEmpty())
        return;
    const auto kept = m_sources.find(source);
    if (kept == m_sources.end())
        return;  // never downloaded: a chain of it was never built
    auto item = kept->items.find(identity);
    // Inserted as Known so that the check below turns it to Read and records the change.
    if (item == kept->items.end())
        item = kept->items.insert(identity, {ItemState::Known, m_nextOrder++});
    if (item->state != ItemState::Read) {
        item->state = ItemState::Read;
        m_changed = true;
    }
}

std::vector<seenfile::Source> ReadingState::sources() {
    m_changed = false;
    std::vector<std::pair<quint64, seenfile::Source>> ordered;
    for (auto kept = m_sources.cbegin(); kept != m_sources.cend(); ++kept) {
        std::vector<std::pair<quint64, seenfile::Item>> items;
        items.reserve(std::size_t(kept->items.size()));
        for (auto item = kept->items.cbegin(); item != kept->items.cend(); ++item)
            items.push_back({item->order, {item.key(), item->state}});
        // QHash has no dependable order, so the counter values restore it.
        std::sort(items.begin(), items.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        seenfile::Source source{kept.key(), {}};
        source.items.reserve(items.size());
        for (auto& [order, item] : items)
            source.items.push_back(std::move(item));
        ordered.push_back({kept->order, std::move(source)});
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<seenfile::Source> sources;
    sources.reserve(ordered.size());
    for (auto& [order, source] : ordered)
        sources.push_back(std::move(source));
    return sources;
}
