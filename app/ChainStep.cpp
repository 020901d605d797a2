#include "app/ChainStep.h"

#include <algorithm>
#include <cmath>

namespace chainstep {

namespace {

// The label nearest the left edge among those beyond it that `counts`.
template <typename Counts>
std::optional<int> nearestBeyondTheEdge(std::span<const scrolltick::LabelExtent> labels,
                                        Counts&& counts) {
    std::optional<int> nearest;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const scrolltick::LabelExtent& label = labels[i];
        if (label.left > kAtEdge && counts(label) &&
            (!nearest || label.left < labels[std::size_t(*nearest)].left))
            nearest = int(i);
    }
    return nearest;
}

}  // namespace

std::optional<int> nextLabel(std::span<const scrolltick::LabelExtent> labels) {
    return nearestBeyondTheEdge(labels, [](const scrolltick::LabelExtent&) { return true; });
}

std::optional<int> nextPage(std::span<const scrolltick::LabelExtent> labels, float stripWidth) {
    return nearestBeyondTheEdge(labels, [stripWidth](const scrolltick::LabelExtent& label) {
        return label.left + label.width > stripWidth;
    });
}

Ticks ticksFor(float distance) {
    const int count = std::max(1, int(std::ceil(distance / kLongestTick)));
    return {count, double(distance) / count};
}

bool stepBack(std::span<scrolltick::LabelExtent> labels) {
    // The leftmost label that has not left the strip at its left edge.
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (scrolltick::hasLeftStrip(labels[i].left, labels[i].width))
            continue;
        if (!first || labels[i].left < labels[*first].left)
            first = i;
    }
    if (!first)
        return false;
    float target = labels[*first].left;
    if (target >= -kAtEdge) {
        const std::size_t previous = *first == 0 ? labels.size() - 1 : *first - 1;
        if (previous == *first)
            return false;  // a lone label has no other one to bring back
        scrolltick::LabelExtent& comesBack = labels[previous];
        // Behind the leftmost label it went round; in front, it has already come back.
        if (comesBack.left > labels[*first].left)
            comesBack.left = labels[*first].left - scrolltick::kGap - comesBack.width;
        target = comesBack.left;
    }
    const double distance = -double(target);
    for (scrolltick::LabelExtent& label : labels)
        label.left = scrolltick::movedLeft(label.left, -distance);
    return true;
}

}  // namespace chainstep
