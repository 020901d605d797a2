#pragma once

#include <optional>
#include <span>

#include "app/ScrollTick.h"

// Moves of the chain by whole labels rather than by the speed: the wheel
// steps one headline back or forward, and the motion without scrolling turns
// a strip-width at a time. Forward moves are made as scroll ticks, so labels
// leave at the left edge and go round exactly as they do while scrolling.
namespace chainstep {

// A label whose left edge is this close to the strip's left edge (half a
// pixel) stands at it: the float sums of a move land a hair away.
inline constexpr float kAtEdge = 7.5f;
// The longest tick a forward move is cut into, so that a label going round
// lands behind its predecessor with no more than the usual gap.
inline constexpr float kLongestTick = 15.0f;

// The label that comes to the left edge one headline forward: the one whose
// left edge is the nearest beyond it. nullopt when no label lies beyond it.
std::optional<int> nextLabel(std::span<const scrolltick::LabelExtent> labels);

// The label that opens the next page of a strip `stripWidth` twips wide: the
// first one not wholly in view. A label wider than the strip that already
// starts at the left edge is shown, and the one after it comes next.
std::optional<int> nextPage(std::span<const scrolltick::LabelExtent> labels, float stripWidth);

// The ticks a forward move of `distance` twips is cut into, and their length.
struct Ticks {
    int count;
    double speed;
};
Ticks ticksFor(float distance);

// Moves the chain right so that the label before the first one in view starts
// at the left edge: a label cut by the left edge comes fully into view;
// otherwise the ring predecessor of the leftmost label, which went round to
// the end of the chain, comes back in front of it, a gap away. Gives whether
// anything moved.
bool stepBack(std::span<scrolltick::LabelExtent> labels);

}  // namespace chainstep
