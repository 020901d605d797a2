/*
 * Holds a ring of labels in two parallel vectors, what each shows and where it stands, and moves
 * them tick by tick to the left. A refreshed chain waits in m_offer until ticks() sees label 0
 * enter the strip; takeOver() then puts it in place and appends the old labels still in view,
 * which later ticks drop from the end. The indexes in m_marked point into the same vectors, so
 * they are counted anew when a chain is placed. Signals go out once the state they report is in
 * place.
 */
#include "app/HeadlineChain.h"

#include <algorithm>

#include "app/ChainStep.h"
#include "platform/Twips.h"

namespace chaintakeover {

// With a strip of 3000, a move from 3010 to 2990 enters, and so does one from -1200 round to 2800.
// From 2990 to 2970 the label was inside already. From -1200 round to 3500 it is still outside,
// and enters on a later tick.
bool labelZeroEntered(float leftBefore, float leftAfter, float stripWidth) {
    const bool wentRound = leftAfter > leftBefore;
    return leftAfter < stripWidth && (leftBefore >= stripWidth || wentRound);
}

}  // namespace chaintakeover

void HeadlineChain::replace(Built chain, float firstLeft) {
    placeChain(std::move(chain), firstLeft);
    emit changed(Change::Replaced);
}

void HeadlineChain::setLeft(int index, float left) {
    m_extents[std::size_t(index)].left = left;
    emit changed(Change::None);
}

// Emits nothing, so that takeOver() can append the departing labels before anyone is told. It also
// clears m_offer: a caller that places the offer must take it out first.
void HeadlineChain::placeChain(Built chain, float firstLeft) {
    m_offer.reset();
    m_departing = 0;
    m_labels = std::move(chain.labels);
    m_extents.resize(m_labels.size());
    // A label without a width of its own gets zero, and surplus widths are ignored, so both
    // vectors keep the same length.
    for (std::size_t i = 0; i < m_extents.size(); ++i)
        m_extents[i].width = i < chain.widths.size() ? chain.widths[i] : 0.0f;
    scrolltick::placeChain(m_extents, firstLeft);
    countMarked();
}

void HeadlineChain::countMarked() {
    m_marked.clear();
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        if (m_labels[i].markedNew)
            m_marked.push_back(i);
    }
}

// Must run before each watched tick: unmarkCrossed() compares these lefts, entry by entry with
// m_marked, with those after it.
void HeadlineChain::noteMarkedLefts() {
    m_markedLefts.resize(m_marked.size());
    for (std::size_t k = 0; k < m_marked.size(); ++k)
        m_markedLefts[k] = m_extents[m_marked[k]].left;
}

void HeadlineChain::unmarkCrossed() {
    // A label goes round only at the left edge, having crossed the strip.
    std::vector<int> crossedLabels;
    // After an erase the next entry slides into place k, so k stays. With 2, 5 and 7 marked and 5
    // gone round, k remains 1 and looks at 7 next.
    for (std::size_t k = 0; k < m_marked.size();) {
        const std::size_t i = m_marked[k];
        if (m_extents[i].left <= m_markedLefts[k]) {
            ++k;
            continue;
        }
        m_labels[i].markedNew = false;
        // Nothing stands behind it yet, so its narrowing moves no other label.
        m_extents[i].width = std::max(0.0f, m_extents[i].width - m_markerWidth);
        crossedLabels.push_back(int(i));
        m_marked.erase(m_marked.begin() + std::ptrdiff_t(k));
        m_markedLefts.erase(m_markedLefts.begin() + std::ptrdiff_t(k));
    }
    // Slots run only after both lists are settled, so markedNewCount() already leaves these labels
    // out.
    for (int i : crossedLabels) {
        emit crossed(i);
        emit recoloured(i);
    }
}

// A newer offer replaces one still waiting. Either way it goes through m_offer, from where
// takeOver() fetches it.
HeadlineChain::Change HeadlineChain::offer(Built chain, float stripWidth) {
    m_offer = std::move(chain);
    if (showsHeadlines(stripWidth))
        return Change::None;
    takeOver(stripWidth);
    emit changed(Change::Replaced);
    return Change::Replaced;
}

// Any label in view counts here, a bold or a departing one too, provided that the built chain has
// a headline somewhere.
bool HeadlineChain::showsHeadlines(float stripWidth) const {
    if (!hasHeadlines())
        return false;
    return std::any_of(m_extents.begin(), m_extents.end(), [stripWidth](const auto& extent) {
        return extent.left + extent.width > 0 && extent.left < stripWidth;
    });
}

bool HeadlineChain::hasHeadlines() const {
    for (int i = 0; i < builtCount(); ++i)
        if (!label(i).bold)
            return true;
    return false;
}

void HeadlineChain::takeOver(float stripWidth) {
    // A chain that shows headlines is followed where its label 0 comes in.
    // One that shows none is left at once, and its label 0 may stand
    // anywhere, far beyond the right edge too: the new chain comes in from
    // the right edge.
    const float labelZeroLeft = showsHeadlines(stripWidth) ? m_extents[0].left : stripWidth;
    // The headlines in view, nearest the left edge last; a chain without
    // headlines leaves nothing behind.
    struct Departing {
        Label label;
        scrolltick::LabelExtent extent;
    };
    std::vector<Departing> departing;
    if (hasHeadlines()) {
        // Label 0 is left out because the new label 0 takes its place. Labels departing since an
        // earlier takeover are included if still in view.
        for (int i = 1; i < count(); ++i) {
            const scrolltick::LabelExtent extent = m_extents[std::size_t(i)];
            if (extent.left + extent.width > 0 && extent.left < stripWidth)
                departing.push_back({m_labels[std::size_t(i)], extent});
        }
        // Dropping looks only at the last label, so the leftmost must be last: lefts of 100, 900
        // and 1700 become 1700, 900, 100.
        std::stable_sort(
            departing.begin(), departing.end(),
            [](const Departing& a, const Departing& b) { return a.extent.left > b.extent.left; });
    }
    Built chain = std::move(*m_offer);
    placeChain(std::move(chain), labelZeroLeft);
    for (Departing& label : departing) {
        m_labels.push_back(std::move(label.label));
        m_extents.push_back(label.extent);
    }
    m_departing = int(departing.size());
    // placeChain() counted the new labels only; the departing ones may be marked too.
    countMarked();
}

std::vector<float> HeadlineChain::departingLefts() const {
    std::vector<float> lefts;
    for (int i = builtCount(); i < count(); ++i)
        lefts.push_back(m_extents[std::size_t(i)].left);
    return lefts;
}

// Whether the departing label nearest the left edge went round (its left grew).
bool HeadlineChain::departed(std::span<const float> leftsBefore) const {
    return !leftsBefore.empty() && m_extents.back().left > leftsBefore.back();
}

HeadlineChain::Change HeadlineChain::ticks(int count, const std::function<double()>& readSpeed,
                                           float stripWidth) {
    // With nothing to watch for, the whole run goes to scrolltick in one call.
    if (!m_offer && m_departing == 0 && m_marked.empty()) {
        scrolltick::ticks(std::span(m_extents), count, readSpeed);
        emit changed(Change::None);
        return Change::None;
    }
    // While a refreshed chain waits for label 0, or the old one runs out, the
    // ticks are taken one by one to catch the moment.
    // So are they while labels are marked new, to see each go round.
    Change change = Change::None;
    for (int n = 0; n < count; ++n) {
        noteMarkedLefts();
        const float labelZeroBefore = m_extents.empty() ? stripWidth : m_extents[0].left;
        std::vector<float> departingBefore = departingLefts();
        scrolltick::tick(std::span(m_extents), readSpeed);
        if (!m_marked.empty())
            unmarkCrossed();
        // Departed labels are dropped, not sent round.
        while (departed(departingBefore)) {
            if (m_labels.back().markedNew)
                std::erase(m_marked, m_labels.size() - 1);
            m_labels.pop_back();
            m_extents.pop_back();
            departingBefore.pop_back();
            --m_departing;
            // The order of the enum ranks the changes, so a drop never hides a replacement made
            // earlier in the same run.
            change = std::max(change, Change::Dropped);
        }
        // Comes after the dropping, so labels that just left are not gathered again as departing.
        if (m_offer && !m_extents.empty() &&
            chaintakeover::labelZeroEntered(labelZeroBefore, m_extents[0].left, stripWidth)) {
            takeOver(stripWidth);
            change = Change::Replaced;
        }
    }
    emit changed(change);
    return change;
}

// If the cut were 4 ticks of 250 for a left of 1000, three run at 250 and the last covers whatever
// is left then. Should the chain have been replaced or the label be gone, the last tick keeps the
// common speed, as there is no target to measure. changed() is emitted by each of the two runs.
HeadlineChain::Change HeadlineChain::advanceTo(int index, float stripWidth) {
    const chainstep::Ticks cut = chainstep::ticksFor(extent(index).left);
    const auto constant = [speed = cut.speed] { return speed; };
    Change change = cut.count > 1 ? ticks(cut.count - 1, constant, stripWidth) : Change::None;
    // The sums of the ticks before land a hair away: the last one is exact.
    const double rest =
        change == Change::Replaced || index >= count() ? cut.speed : double(extent(index).left);
    return std::max(change, ticks(
                                1, [rest] { return rest; }, stripWidth));
}

HeadlineChain::Change HeadlineChain::stepBack() {
    const Change change = m_departing > 0 ? Change::Dropped : Change::None;
    m_labels.resize(std::size_t(builtCount()));
    m_extents.resize(std::size_t(builtCount()));
    m_departing = 0;
    // The step stands first in the condition, so it is taken even when the dropping alone would
    // call for the signal.
    if (chainstep::stepBack(m_extents) || change != Change::None)
        emit changed(change);
    return change;
}

// Rounds as the strip does when it draws, so the pointer meets what is seen. A label at pixel 10
// that is 20 wide covers 10 to 29; one of zero width is never hit.
int HeadlineChain::labelAtPixel(int pixel) const {
    for (int i = 0; i < count(); ++i) {
        const scrolltick::LabelExtent extent = m_extents[std::size_t(i)];
        const int left = twips::toPixelsFloor(extent.left);
        if (pixel >= left && pixel < left + twips::toPixelsTruncated(extent.width))
            return i;
    }
    return -1;
}

// An index that fits no headline, such as -1, takes the link colour away from all of them.
// Repeating the same call changes and emits nothing.
std::vector<int> HeadlineChain::hover(int index, std::int32_t headlineColour,
                                      std::int32_t linkColour,
                                      std::optional<std::int32_t> readColour) {
    std::vector<int> recolouredLabels;
    for (int i = 0; i < count(); ++i) {
        Label& label = m_labels[std::size_t(i)];
        if (label.bold)
            continue;
        const std::int32_t colour = i == index                 ? linkColour
                                    : label.read && readColour ? *readColour
                                                               : headlineColour;
        if (label.colour != colour) {
            label.colour = colour;
            recolouredLabels.push_back(i);
        }
    }
    for (int i : recolouredLabels)
        emit recoloured(i);
    return recolouredLabels;
}

// Unlike hover(), this colours the bold labels too.
std::vector<int> HeadlineChain::colourAll(std::int32_t colour,
                                          std::optional<std::int32_t> readColour) {
    std::vector<int> recolouredLabels;
    for (int i = 0; i < count(); ++i) {
        Label& label = m_labels[std::size_t(i)];
        const std::int32_t wanted = label.read && readColour ? *readColour : colour;
        if (label.colour != wanted) {
            label.colour = wanted;
            recolouredLabels.push_back(i);
        }
    }
    for (int i : recolouredLabels)
        emit recoloured(i);
    return recolouredLabels;
}

void HeadlineChain::markRead(int source, const QString& identity,
                             std::optional<std::int32_t> colour) {
    // Labels without an identity hold an empty one, and would otherwise all match within the
    // source.
    if (identity.isEmpty())
        return;
    std::vector<int> changedLabels;
    // Runs over the departing labels as well, so an old copy still in view changes along with the
    // new one.
    for (int i = 0; i < count(); ++i) {
        Label& label = m_labels[std::size_t(i)];
        if (label.source != source || label.identity != identity)
            continue;
        label.read = true;
        if (colour)
            label.colour = *colour;
        changedLabels.push_back(i);
    }
    for (int i : changedLabels)
        emit recoloured(i);
}
