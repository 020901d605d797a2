/*
 * Carries labels still in view over to the end of a new chain and drops them as they leave.
 * inView() has to read the strip before its chain is replaced; continueFrom() then places the new
 * chain and appends them; after each scroll tick dropDeparted() compares their lefts with those
 * saved before it. `links` is resized along with the labels, so one index serves both.
 */
#include "app/ChainTakeover.h"

#include <algorithm>

#include "platform/Twips.h"

namespace chaintakeover {

bool labelZeroEntered(float leftBefore, float leftAfter, float stripWidth) {
    // Scrolling moves labels left, so a left that grew means the label went round. In a strip 1000
    // wide, going from 1005 to 990 counts as entering, from 990 to 975 does not.
    const bool wentRound = leftAfter > leftBefore;
    return leftAfter < stripWidth && (leftBefore >= stripWidth || wentRound);
}

std::vector<Departing> inView(const HeadlineStrip& strip, const std::vector<QString>& links) {
    const float stripWidth = twips::fromPixels(strip.width());
    std::vector<Departing> departing;
    for (int i = 1; i < strip.labelCount(); ++i) {
        const scrolltick::LabelExtent extent = strip.extent(i);
        if (extent.left + extent.width > 0 && extent.left < stripWidth)
            departing.push_back(
                {strip.label(i), extent.left,
                 std::size_t(i) < links.size() ? links[std::size_t(i)] : QString()});
    }
    std::sort(departing.begin(), departing.end(),
              [](const Departing& a, const Departing& b) { return a.left > b.left; });
    return departing;
}

void continueFrom(HeadlineStrip& strip, std::vector<QString>& links, float labelZeroLeft,
                  const std::vector<Departing>& departing) {
    // One shift for the whole chain keeps its gaps. It comes before the append because the
    // departing labels already have their final lefts.
    const float shift = labelZeroLeft - strip.extent(0).left;
    std::span<scrolltick::LabelExtent> chain = strip.extents();
    for (scrolltick::LabelExtent& extent : chain)
        extent.left += shift;
    const int chainLength = strip.labelCount();
    strip.resizeLabels(chainLength + int(departing.size()));
    // Brings the links to the chain's length first, so that each one pushed below lands at its
    // label's index.
    links.resize(std::size_t(chainLength));
    for (std::size_t k = 0; k < departing.size(); ++k) {
        const int index = chainLength + int(k);
        const Departing& label = departing[k];
        strip.setLabel(index, label.label.caption, label.label.colour, label.label.bold);
        strip.setLabelLeft(index, label.left);
        links.push_back(label.link);
    }
    strip.positionsChanged();
}

bool departed(const HeadlineStrip& strip, std::span<const float> leftsBefore) {
    return !leftsBefore.empty() && strip.extent(strip.labelCount() - 1).left > leftsBefore.back();
}

int dropDeparted(HeadlineStrip& strip, std::vector<QString>& links,
                 std::span<const float> leftsBefore) {
    int remaining = int(leftsBefore.size());
    // Works back from the end of the array, where the first label to leave stands. The shrinking
    // span keeps its last entry paired with the strip's last label; once it is empty, departed()
    // gives false and the chain's own labels stay.
    while (departed(strip, leftsBefore.first(std::size_t(remaining)))) {
        const int last = strip.labelCount() - 1;
        strip.resizeLabels(last);
        links.resize(std::size_t(last));
        --remaining;
    }
    return remaining;
}

}  // namespace chaintakeover
