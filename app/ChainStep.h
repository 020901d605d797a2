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

// How far the chain moves left so that the next label starts at the left
// edge: the nearest left edge beyond it. nullopt when no label lies beyond it.
std::optional<float> toNextLabel(std::span<const scrolltick::LabelExtent> labels);

// How far the chain moves left so that the first label not wholly in a strip
// `stripWidth` twips wide starts at the left edge. A label wider than the
// strip that already starts there is shown, and the one after it comes next.
std::optional<float> toNextPage(std::span<const scrolltick::LabelExtent> labels, float stripWidth);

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
